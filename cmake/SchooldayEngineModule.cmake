# schoolday_engine_module(<name> [MODULES <module>...] [LIBRARIES <target>...]
#                         [PRIVATE_LIBRARIES <target>...])
#
# Declares engine_<name> from every .cpp under engine/<name>/. It links the
# engine modules named in MODULES and the LIBRARIES publicly (their headers
# appear in ours) and PRIVATE_LIBRARIES privately (only our sources see them).
#
# A module's include root holds only engine/<name>, so `#include "engine/x/..."`
# compiles only where engine_x is linked: the house map is enforced by the
# compiler, not by discipline. The same holds for the libraries' headers, which
# only modules linking the library may include (schoolday_engine_fences).
function(schoolday_engine_module name)
  cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "MODULES;LIBRARIES;PRIVATE_LIBRARIES")
  if(arg_UNPARSED_ARGUMENTS)
    message(FATAL_ERROR "schoolday_engine_module(${name}): unknown arguments ${arg_UNPARSED_ARGUMENTS}")
  endif()
  set(target engine_${name})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_library(${target} STATIC ${sources})
  schoolday_target_defaults(${target})
  schoolday_include_root(${target} engine/${name} ${CMAKE_CURRENT_SOURCE_DIR})
  list(TRANSFORM arg_MODULES PREPEND engine_)
  target_link_libraries(${target} PUBLIC ${arg_MODULES} ${arg_LIBRARIES} PRIVATE ${arg_PRIVATE_LIBRARIES})
  set_property(GLOBAL APPEND PROPERTY SCHOOLDAY_ENGINE_MODULES ${target})
endfunction()

# Gives <target> an include root in which <path> (as in #include "<path>/...")
# is a link to <folder>, and nothing else.
function(schoolday_include_root target path folder)
  set(root ${CMAKE_BINARY_DIR}/include/${target})
  get_filename_component(parent ${root}/${path} DIRECTORY)
  file(MAKE_DIRECTORY ${parent})
  file(CREATE_LINK ${folder} ${root}/${path} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# The headers each library brings, as a source includes them. Most sit in the
# system's include folder, where any source finds them without an include path,
# so linking alone does not keep them out. A pattern is looked up in the
# compiler's own include folders; a plain name is taken as written (a header
# reached through another library's include path, as SDL2's folder holds the
# mixer's). A header belongs to the first library that names it.
set(SCHOOLDAY_FENCES
  "nlohmann_json::nlohmann_json nlohmann/*.hpp"
  "simdjson::simdjson simdjson.h simdjson/*.h"
  "SQLite::SQLite3 sqlite3.h sqlite3ext.h"
  "CURL::libcurl curl/*.h"
  "PkgConfig::STB stb/*.h"
  "Tweeny::Tweeny tweeny/*"
  "Bullet::Bullet bullet/*.h"
  "PkgConfig::EPOXY epoxy/*.h"
  "OpenGL::EGL EGL/*.h"
  "OpenGL::GL GL/*.h GLES/*.h GLES2/*.h GLES3/*.h KHR/*.h"
  "SDL2_mixer::SDL2_mixer SDL2/SDL_mixer.h SDL_mixer.h"
  "SDL2_ttf::SDL2_ttf SDL2/SDL_ttf.h SDL_ttf.h"
  "SDL2::SDL2 SDL2/*.h"
  "CLI11::CLI11 CLI/*.hpp"
  "GTest::gmock gmock/*.h"
  "GTest::gtest gtest/*.h"
  "benchmark::benchmark benchmark/*.h")

# Gives every library of SCHOOLDAY_FENCES a fence: a folder of headers named as
# the library's that each hold only an #error naming the modules it belongs to,
# and fences every engine module (schoolday_fence_target). Called once every
# module is declared.
function(schoolday_engine_fences)
  get_property(modules GLOBAL PROPERTY SCHOOLDAY_ENGINE_MODULES)
  set(fences ${CMAKE_BINARY_DIR}/fences)
  file(REMOVE_RECURSE ${fences})
  set_property(GLOBAL PROPERTY SCHOOLDAY_FENCED_LIBRARIES)
  set(taken)
  foreach(fence IN LISTS SCHOOLDAY_FENCES)
    string(REPLACE " " ";" patterns "${fence}")
    list(POP_FRONT patterns library)
    if(NOT TARGET ${library})
      continue()
    endif()
    set(headers)
    foreach(pattern IN LISTS patterns)
      if(NOT pattern MATCHES "[*?]")
        list(APPEND headers ${pattern})
        continue()
      endif()
      foreach(dir IN LISTS CMAKE_CXX_IMPLICIT_INCLUDE_DIRECTORIES)
        file(GLOB_RECURSE found RELATIVE ${dir} ${dir}/${pattern})
        list(APPEND headers ${found})
      endforeach()
    endforeach()
    list(REMOVE_DUPLICATES headers)
    if(taken)
      list(REMOVE_ITEM headers ${taken})
    endif()
    list(APPEND taken ${headers})

    set(owners)
    foreach(module IN LISTS modules)
      get_target_property(links ${module} LINK_LIBRARIES)
      if(library IN_LIST links)
        string(REPLACE "engine_" "engine/" owner ${module})
        list(APPEND owners ${owner})
      endif()
    endforeach()
    if(owners)
      list(JOIN owners " and " owners)
    else()
      set(owners "no engine module")
    endif()

    string(MAKE_C_IDENTIFIER ${library} folder)
    foreach(header IN LISTS headers)
      file(WRITE ${fences}/${folder}/${header}
           "// Stands in the way of ${library}'s header for targets that do not link it\n"
           "// (see cmake/SchooldayEngineModule.cmake).\n"
           "#error \"${header} belongs to ${owners}: a module that does not link it may not include it\"\n")
    endforeach()
    set_property(GLOBAL APPEND PROPERTY SCHOOLDAY_FENCED_LIBRARIES ${library})
  endforeach()
  foreach(module IN LISTS modules)
    schoolday_fence_target(${module})
  endforeach()
endfunction()

# Puts first on <target>'s private include path the fence of every library it
# may not use: one it links neither itself nor through a module or library that
# links it PUBLIC (at any depth). Call it once the target's links are declared.
function(schoolday_fence_target target)
  get_property(libraries GLOBAL PROPERTY SCHOOLDAY_FENCED_LIBRARIES)
  foreach(library IN LISTS libraries)
    _schoolday_links(${target} ${library} LINK_LIBRARIES links)
    if(NOT links)
      string(MAKE_C_IDENTIFIER ${library} folder)
      target_include_directories(${target} BEFORE PRIVATE ${CMAKE_BINARY_DIR}/fences/${folder})
    endif()
  endforeach()
endfunction()

# Sets <out> to whether <library> is in <target>'s <property> (LINK_LIBRARIES for
# what it links, INTERFACE_LINK_LIBRARIES for what it passes on) or is passed on
# by one of the targets listed there.
function(_schoolday_links target library property out)
  get_target_property(links ${target} ${property})
  set(${out} FALSE PARENT_SCOPE)
  if(library IN_LIST links)
    set(${out} TRUE PARENT_SCOPE)
    return()
  endif()
  foreach(link IN LISTS links)
    if(TARGET ${link})
      _schoolday_links(${link} ${library} INTERFACE_LINK_LIBRARIES passed)
      if(passed)
        set(${out} TRUE PARENT_SCOPE)
        return()
      endif()
    endif()
  endforeach()
endfunction()

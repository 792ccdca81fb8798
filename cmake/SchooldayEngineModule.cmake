# schoolday_engine_module(<name> [MODULES <module>...] [LIBRARIES <target>...]
#                         [PRIVATE_LIBRARIES <target>...])
#
# Declares engine_<name> from every .cpp under engine/<name>/. It links the
# engine modules named in MODULES and the LIBRARIES publicly (their headers
# appear in ours) and PRIVATE_LIBRARIES privately (only our sources see them).
#
# A module's include root holds only engine/<name>, so `#include "engine/x/..."`
# compiles only where engine_x is linked: the house map is enforced by the
# compiler, not by discipline. The same holds for the JSON headers, which only
# modules linking the serializer may include.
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
  # The JSON headers sit in the system's include folder, where any source finds
  # them: a module that links neither the serializer nor the JSON library gets
  # headers in their way that stop its build.
  if(NOT "serialize" IN_LIST arg_MODULES AND NOT "nlohmann_json::nlohmann_json" IN_LIST arg_LIBRARIES)
    target_include_directories(${target} BEFORE PRIVATE ${PROJECT_SOURCE_DIR}/cmake/no-json)
  endif()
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

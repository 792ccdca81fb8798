# Settings every target of the project shares.

# -Wall -Wextra on every target of ours; warnings become errors only where
# SCHOOLDAY_WARNINGS_AS_ERRORS is on (our scripts and CI), so a plain configure
# with another compiler or build type still builds.
# Executables of a sanitizer build carry the runtime defaults of SanitizerDefaults.cpp.
function(schoolday_target_defaults target)
  target_compile_options(${target} PRIVATE -Wall -Wextra)
  set_target_properties(${target} PROPERTIES COMPILE_WARNING_AS_ERROR ${SCHOOLDAY_WARNINGS_AS_ERRORS})
  get_target_property(type ${target} TYPE)
  if(SCHOOLDAY_SANITIZE AND type STREQUAL "EXECUTABLE")
    target_sources(${target} PRIVATE ${CMAKE_SOURCE_DIR}/cmake/SanitizerDefaults.cpp)
  endif()
endfunction()

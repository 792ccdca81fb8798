# Formats a copy of the unformatted fixtures and compares it with the formatted ones.
#   cmake -DFORMATTER=... -DFIXTURES=tests/fixtures/content-format -DWORK=... -P FormatFixtures.cmake
file(REMOVE_RECURSE ${WORK})
file(COPY ${FIXTURES}/unformatted/ DESTINATION ${WORK})
execute_process(COMMAND ${FORMATTER} ${WORK} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "content_format failed on ${WORK}")
endif()
file(GLOB_RECURSE expected RELATIVE ${FIXTURES}/formatted ${FIXTURES}/formatted/*.json)
foreach(file ${expected})
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK}/${file} ${FIXTURES}/formatted/${file}
                  RESULT_VARIABLE differs)
  if(differs)
    message(FATAL_ERROR "${file}: formatted differently from ${FIXTURES}/formatted/${file}")
  endif()
endforeach()

# Runs one of the game's tools as a maintainer would and checks what it
# answers: its exit code and what it prints.
#
#   cmake -DTOOL=<exe> -DARGS="a;b" [-DEXPECT_FAILURE=ON] [-DEXPECT=<regex>]
#         [-DREFUSE=<regex>] [-DOUTPUT_FILE=<file>] -P ToolRunCheck.cmake
#
# OUTPUT_FILE sends the tool's standard output there (a full disk:
# /dev/full) instead of reading it back.
if(DEFINED OUTPUT_FILE)
  execute_process(COMMAND ${TOOL} ${ARGS} RESULT_VARIABLE rc OUTPUT_FILE ${OUTPUT_FILE} ERROR_VARIABLE err)
  set(out "")
else()
  execute_process(COMMAND ${TOOL} ${ARGS} RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE err)
endif()
set(all "${out}${err}")
if(EXPECT_FAILURE AND rc EQUAL 0)
  message(FATAL_ERROR "expected a failure, the tool reported success:\n${all}")
endif()
if(NOT EXPECT_FAILURE AND NOT rc EQUAL 0)
  message(FATAL_ERROR "the tool failed (${rc}):\n${all}")
endif()
if(DEFINED EXPECT AND NOT all MATCHES "${EXPECT}")
  message(FATAL_ERROR "the output does not say \"${EXPECT}\":\n${all}")
endif()
if(DEFINED REFUSE AND all MATCHES "${REFUSE}")
  message(FATAL_ERROR "the output says \"${REFUSE}\":\n${all}")
endif()

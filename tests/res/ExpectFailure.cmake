# Runs a program that must fail and checks what it said:
#   cmake -DPROGRAM=<exe> -DARGS=<a;b;...> -DEXPECT=<text> -P ExpectFailure.cmake
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(result EQUAL 0)
  message(FATAL_ERROR "expected a failure, but it succeeded:\n${out}${err}")
endif()
string(FIND "${out}${err}" "${EXPECT}" at)
if(at EQUAL -1)
  message(FATAL_ERROR "expected \"${EXPECT}\" in:\n${out}${err}")
endif()

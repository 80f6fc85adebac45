# Runs a program that must succeed and checks the file it wrote:
#   cmake -DPROGRAM=<exe> -DARGS=<a;b;...> -DOUTPUT=<file> -DEXPECT=<text;text;...> -P ExpectOutput.cmake
execute_process(COMMAND ${PROGRAM} ${ARGS} RESULT_VARIABLE result OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "expected success, but it failed:\n${out}${err}")
endif()
file(READ ${OUTPUT} written)
foreach(expect ${EXPECT})
  string(FIND "${written}" "${expect}" at)
  if(at EQUAL -1)
    message(FATAL_ERROR "expected \"${expect}\" in ${OUTPUT}")
  endif()
endforeach()

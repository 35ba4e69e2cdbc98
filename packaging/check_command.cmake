# A test step: runs COMMAND (a list), fails unless it exits with status 0 and what it
# prints matches EXPECT. Usage: cmake -DCOMMAND=... -DEXPECT=... -P check_command.cmake
execute_process(COMMAND ${COMMAND} RESULT_VARIABLE status OUTPUT_VARIABLE out ERROR_VARIABLE err)
if(NOT status EQUAL 0)
    message(FATAL_ERROR "${COMMAND}: exit status ${status}\n${out}${err}")
endif()
if(NOT out MATCHES "${EXPECT}")
    message(FATAL_ERROR "${COMMAND}: printed no match for '${EXPECT}':\n${out}${err}")
endif()
message("${out}")

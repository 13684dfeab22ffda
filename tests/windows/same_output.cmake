# Runs one program of each build and fails unless both print the same.
#   cmake -DLINUX_PROGRAM=<program> -DWINDOWS_PROGRAM=<program.exe> -DWINE=<wine-run.sh> -P same_output.cmake
execute_process(COMMAND ${LINUX_PROGRAM} OUTPUT_VARIABLE linux_output RESULT_VARIABLE linux_result)
execute_process(COMMAND ${WINE} ${WINDOWS_PROGRAM} OUTPUT_VARIABLE windows_output
    RESULT_VARIABLE windows_result)
string(REPLACE "\r" "" windows_output "${windows_output}")
if(NOT linux_result EQUAL 0 OR NOT windows_result EQUAL 0)
    message(FATAL_ERROR "a program failed: Linux ${linux_result}, Windows ${windows_result}")
endif()
if(NOT linux_output STREQUAL windows_output)
    message(FATAL_ERROR "the builds differ:\nLinux:\n${linux_output}\nWindows:\n${windows_output}")
endif()
message(STATUS "the builds agree:\n${linux_output}")

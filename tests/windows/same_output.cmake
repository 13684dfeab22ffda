# Runs one program of each build and fails unless both print the same, after the rules of an
# optional file of known differences (KNOWN: comment lines give the reason; then pairs of
# lines, what Windows prints and what Linux prints in its place) have been applied.
# With PIN_ONE_PROCESSOR, both run pinned to the first processor this test may run on.
#   cmake -DLINUX_PROGRAM=<program> -DWINDOWS_PROGRAM=<program.exe> -DWINE=<wine-run.sh>
#         [-DKNOWN=<file>] [-DPIN_ONE_PROCESSOR=ON] -P same_output.cmake
set(pin "")
if(PIN_ONE_PROCESSOR)
    execute_process(COMMAND sh -c "taskset -pc $$ | sed 's/.*: //; s/[-,].*//'"
        OUTPUT_VARIABLE first OUTPUT_STRIP_TRAILING_WHITESPACE RESULT_VARIABLE pin_result)
    if(NOT pin_result EQUAL 0 OR NOT first MATCHES "^[0-9]+$")
        message(FATAL_ERROR "cannot find a processor to pin to: '${first}'")
    endif()
    set(pin taskset -c ${first})
endif()
execute_process(COMMAND ${pin} ${LINUX_PROGRAM} OUTPUT_VARIABLE linux_output
    RESULT_VARIABLE linux_result)
execute_process(COMMAND ${pin} ${WINE} ${WINDOWS_PROGRAM} OUTPUT_VARIABLE windows_output
    RESULT_VARIABLE windows_result)
string(REPLACE "\r" "" windows_output "${windows_output}")
if(NOT linux_result EQUAL 0 OR NOT windows_result EQUAL 0)
    message(FATAL_ERROR "a program failed: Linux ${linux_result}, Windows ${windows_result}")
endif()
set(resolved "${windows_output}")
if(KNOWN)
    file(STRINGS ${KNOWN} rules REGEX "^[^#]")
    list(LENGTH rules count)
    math(EXPR odd "${count} % 2")
    if(NOT odd EQUAL 0)
        message(FATAL_ERROR "${KNOWN}: a rule without its Linux line")
    endif()
    set(i 0)
    while(i LESS count)
        list(GET rules ${i} windows_line)
        math(EXPR i "${i} + 1")
        list(GET rules ${i} linux_line)
        math(EXPR i "${i} + 1")
        if(NOT "\n${windows_output}" MATCHES "\n${windows_line}\n")
            message(FATAL_ERROR "known difference no longer seen: ${windows_line}")
        endif()
        string(REPLACE "${windows_line}\n" "${linux_line}\n" resolved "${resolved}")
    endwhile()
endif()
if(NOT linux_output STREQUAL resolved)
    message(FATAL_ERROR "the builds differ:\nLinux:\n${linux_output}\nWindows:\n${windows_output}")
endif()
message(STATUS "the builds agree:\n${linux_output}")

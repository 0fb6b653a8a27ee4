# The same game on both processors: runs the cross-built keepdash (through its emulator) and the
# build machine's keepdash with the same seed and options, and expects the same output and a
# byte-identical trace. With -DREPLAY=ON each side also replays the other's --record recording to
# the same trace. Arguments: -DKEEPDASH=what starts the program under test, -DREFERENCE=the build
# machine's keepdash, -DSEED=N, -DLEVELS=N levels in a row, -DSTART_LEVEL=N to start at level N
# (optional), -DWORK_DIR=folder to write.
if(NOT EXISTS "${REFERENCE}")
    message(FATAL_ERROR "No reference keepdash at '${REFERENCE}': build the release preset first "
                        "(scripts/test.sh arm64 does)")
endif()
file(REMOVE_RECURSE ${WORK_DIR})
file(MAKE_DIRECTORY ${WORK_DIR})

function(run_keepdash side)
    execute_process(COMMAND ${ARGN} --headless --prefs ${WORK_DIR}/${side}.sqlite3
                            --trace ${WORK_DIR}/${side}.trace
                    RESULT_VARIABLE status OUTPUT_VARIABLE output ERROR_VARIABLE errors)
    if(NOT status EQUAL 0)
        message(FATAL_ERROR "${side} keepdash ended with status ${status}:\n${errors}")
    endif()
    set(${side}_output "${output}" PARENT_SCOPE)
endfunction()
set(game --autoplay --levels ${LEVELS} --seed ${SEED} --report)
if(DEFINED START_LEVEL)
    list(APPEND game --set LevelValue=${START_LEVEL})
endif()
run_keepdash(reference ${REFERENCE} ${game} --record ${WORK_DIR}/reference.json)
run_keepdash(tested ${KEEPDASH} ${game} --record ${WORK_DIR}/tested.json)

# Where they part, line by line, only when they differ: the whole files compare fast.
function(report_parting)
    file(STRINGS ${WORK_DIR}/reference.trace reference_lines)
    file(STRINGS ${WORK_DIR}/tested.trace tested_lines)
    list(LENGTH reference_lines reference_count)
    list(LENGTH tested_lines tested_count)
    foreach(index RANGE 0 ${reference_count})
        if(index EQUAL reference_count)
            break()
        endif()
        list(GET reference_lines ${index} expected)
        set(found "(the trace ends)")
        if(index LESS tested_count)
            list(GET tested_lines ${index} found)
        endif()
        if(NOT found STREQUAL expected)
            math(EXPR line "${index} + 1")
            message(FATAL_ERROR "Seed ${SEED}: the traces part at line ${line}:\n"
                                "  reference: ${expected}\n  tested:    ${found}")
        endif()
    endforeach()
endfunction()

file(STRINGS ${WORK_DIR}/reference.trace reference_lines)
list(LENGTH reference_lines reference_count)
if(reference_count LESS 100)
    message(FATAL_ERROR "The reference trace has ${reference_count} lines only: no game to compare")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/reference.trace
                        ${WORK_DIR}/tested.trace RESULT_VARIABLE differ)
if(differ)
    report_parting()
endif()
if(differ OR NOT reference_output STREQUAL tested_output)
    message(FATAL_ERROR "Seed ${SEED}: the traces or the outputs differ:\n"
                        "reference:\n${reference_output}\ntested:\n${tested_output}")
endif()
if(REPLAY)
    foreach(side reference tested)
        set(other tested)
        set(program ${KEEPDASH})
        if(side STREQUAL tested)
            set(other reference)
            set(program ${REFERENCE})
        endif()
        run_keepdash(${side}-replayed ${program} --input ${WORK_DIR}/${side}.json)
        execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${WORK_DIR}/${side}.trace
                                ${WORK_DIR}/${side}-replayed.trace RESULT_VARIABLE differ)
        if(differ)
            message(FATAL_ERROR "Seed ${SEED}: the ${side} run's recording replays to another "
                                "trace on the ${other} side's processor")
        endif()
    endforeach()
endif()
message(STATUS "Seed ${SEED}: ${reference_count} trace lines alike\n${tested_output}")

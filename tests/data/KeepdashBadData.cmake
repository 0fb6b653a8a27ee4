# Runs keepdash on a data folder with an unknown component type and expects status 1 and the
# problem with its file and place. Arguments: -DKEEPDASH=program -DWORK_DIR=folder to write.
file(REMOVE_RECURSE ${WORK_DIR})
file(WRITE ${WORK_DIR}/game.json [[{"scenes": ["scenes/Boot.json"]}]])
file(WRITE ${WORK_DIR}/scenes/Boot.json [[{"objects": [{"components": [{"type": "Camra"}]}]}]])
execute_process(COMMAND ${KEEPDASH} --data ${WORK_DIR} --headless --frames 1
                RESULT_VARIABLE status ERROR_VARIABLE message)
set(expected "scenes/Boot.json: /objects/0/components/0/type: unknown component type 'Camra' (did you mean 'Camera'?)")
if(NOT status EQUAL 1)
    message(FATAL_ERROR "keepdash ended with status ${status}, not 1; it said:\n${message}")
endif()
string(FIND "${message}" "${expected}" found)
if(found EQUAL -1)
    message(FATAL_ERROR "keepdash did not report\n${expected}\nIt said:\n${message}")
endif()

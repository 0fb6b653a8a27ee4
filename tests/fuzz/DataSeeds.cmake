# Writes the data folder target's seeds into OUT_DIR: for every file of DATA_DIR, in the
# target's order, the file as shipped and one small edit of it, each behind the byte that picks
# the file; and OUT_DIR.list, their comma-separated list for -seed_inputs=@.
#   cmake -DDATA_DIR=... -DOUT_DIR=... -P DataSeeds.cmake
file(GLOB_RECURSE files RELATIVE ${DATA_DIR} ${DATA_DIR}/*)
list(SORT files)
list(LENGTH files count)
file(REMOVE_RECURSE ${OUT_DIR})
file(MAKE_DIRECTORY ${OUT_DIR})
set(seeds "")
set(index 0)
foreach(file IN LISTS files)
    # The target takes the byte modulo the count; count + index keeps it printable and not NUL.
    math(EXPR code "${count} + ${index}")
    string(ASCII ${code} picker)
    file(READ ${DATA_DIR}/${file} text)
    file(WRITE ${OUT_DIR}/shipped-${index} "${picker}${text}")
    file(WRITE ${OUT_DIR}/edit-${index} "${picker}1 null\n")
    list(APPEND seeds ${OUT_DIR}/shipped-${index} ${OUT_DIR}/edit-${index})
    math(EXPR index "${index} + 1")
endforeach()
list(JOIN seeds "," seed_list)
file(WRITE ${OUT_DIR}.list "${seed_list}")

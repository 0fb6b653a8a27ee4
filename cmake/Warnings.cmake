# Warnings are on everywhere and kept at zero. The project's own presets and CI make any warning
# fail the build (KEEPDASH_WERROR); a packager's or player's plain build only reports them, since
# another compiler may warn where ours does not (GCC 12's -Wrestrict false positives).
option(KEEPDASH_WERROR "Treat warnings as errors" OFF)

function(keepdash_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
        -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
    if(KEEPDASH_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Warnings are on everywhere and kept at zero. The project's own presets and CI make any warning
# fail the build (KEEPDASH_WERROR); a packager's or player's plain build only reports them, since
# another compiler may warn where ours does not (GCC 12's -Wrestrict false positives).
option(KEEPDASH_WERROR "Treat warnings as errors" OFF)

function(keepdash_warnings target)
    target_compile_options(${target} PRIVATE -Wall -Wextra -Wpedantic -Wshadow -Wconversion
        -Wno-sign-conversion -Wnon-virtual-dtor -Wold-style-cast -Woverloaded-virtual)
    # GCC 12 reports overlapping copies inside std::string's operator+ that cannot happen, at
    # -O3 (a plain Release build) more than at -O2 (GCC bug 105651): noise, not a finding.
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
        target_compile_options(${target} PRIVATE -Wno-restrict)
    endif()
    if(KEEPDASH_WERROR)
        target_compile_options(${target} PRIVATE -Werror)
    endif()
endfunction()

# Bullet's collision and dynamics libraries compiled from Debian's source package as part of this
# build, in every build, so that the same seed plays the same game on every processor:
# - with this build's compiler and flags, -ffp-contract=off above all (Debian's arm64 binary
#   package is compiled with fused multiply-adds, which round differently from x86-64);
# - with Bullet's maths calls bound to the game's own (platform/maths/BulletMaths.h, forced into
#   Bullet's sources and into every file that includes its headers): the C library's float
#   functions differ between processors and C libraries. The binding is made by the compiler,
#   not the linker, so it does not depend on which shared libraries load in which order.
# KEEPDASH_BULLET_SOURCE is the unpacked source package; scripts/deps.sh puts it there.
if(NOT EXISTS ${KEEPDASH_BULLET_SOURCE}/src/btBulletDynamicsCommon.h)
    message(FATAL_ERROR "No Bullet source in '${KEEPDASH_BULLET_SOURCE}': scripts/deps.sh "
                        "unpacks Debian's source package there")
endif()
# What Bullet's own top-level CMakeLists.txt gives its libraries, with Debian's settings for the
# single-precision package (no double precision, no threading); static, since only keepdash and
# its tests link it.
set(BULLET_PHYSICS_SOURCE_DIR ${KEEPDASH_BULLET_SOURCE})
file(STRINGS ${KEEPDASH_BULLET_SOURCE}/VERSION BULLET_VERSION)
set(INSTALL_LIBS OFF)
set(BUILD_SHARED_LIBS OFF)
set(bullet_maths "SHELL:-include ${KEEPDASH_ROOT}/platform/maths/BulletMaths.h")
foreach(library LinearMath BulletCollision BulletDynamics)
    add_subdirectory(${KEEPDASH_BULLET_SOURCE}/src/${library} ${CMAKE_BINARY_DIR}/bullet/${library}
                     EXCLUDE_FROM_ALL)
    target_compile_options(${library} PRIVATE ${bullet_maths})
    # Compiled as a few large files rather than 150 small ones, each parsing the same headers.
    set_target_properties(${library} PROPERTIES UNITY_BUILD ON)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
        # Two of its sources define the same iteration limit, one after the other in a unity file.
        target_compile_options(${library} PRIVATE -Wno-macro-redefined)
    endif()
    target_link_libraries(${library} PUBLIC kd_maths)
    keepdash_without_fuzz_coverage(${library})
endforeach()

add_library(kd_bullet INTERFACE)
target_include_directories(kd_bullet SYSTEM INTERFACE ${KEEPDASH_BULLET_SOURCE}/src)
target_compile_options(kd_bullet INTERFACE ${bullet_maths})
target_link_libraries(kd_bullet INTERFACE BulletDynamics BulletCollision LinearMath kd_maths)

# Bullet's collision and dynamics libraries compiled from Debian's source package as part of this
# build, with this build's compiler and flags (-ffp-contract=off above all), for the builds that
# promise the same game on every processor. Debian's arm64 binary package is compiled with fused
# multiply-adds, which round differently from x86-64 and so play a different game.
# KEEPDASH_BULLET_SOURCE is the unpacked source package; scripts/deps.sh arm64 puts it there.
if(NOT EXISTS ${KEEPDASH_BULLET_SOURCE}/src/btBulletDynamicsCommon.h)
    message(FATAL_ERROR "No Bullet source in '${KEEPDASH_BULLET_SOURCE}': scripts/deps.sh arm64 "
                        "unpacks Debian's source package there")
endif()
# What Bullet's own top-level CMakeLists.txt gives its libraries, with Debian's settings for the
# single-precision package (no double precision, no threading); static, since only keepdash and
# its tests link it.
set(BULLET_PHYSICS_SOURCE_DIR ${KEEPDASH_BULLET_SOURCE})
file(STRINGS ${KEEPDASH_BULLET_SOURCE}/VERSION BULLET_VERSION)
set(INSTALL_LIBS OFF)
set(BUILD_SHARED_LIBS OFF)
foreach(library LinearMath BulletCollision BulletDynamics)
    add_subdirectory(${KEEPDASH_BULLET_SOURCE}/src/${library} ${CMAKE_BINARY_DIR}/bullet/${library}
                     EXCLUDE_FROM_ALL)
endforeach()

add_library(kd_bullet INTERFACE)
target_include_directories(kd_bullet SYSTEM INTERFACE ${KEEPDASH_BULLET_SOURCE}/src)
target_link_libraries(kd_bullet INTERFACE BulletDynamics BulletCollision LinearMath)

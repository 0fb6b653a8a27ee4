# Cross-building for 64-bit ARM Linux (the phone's processor) on a Debian machine: Debian's cross
# g++ (crossbuild-essential-arm64) and the multiarch ":arm64" -dev packages, which sit beside the
# host's under /usr rather than in a sysroot of their own. scripts/deps.sh arm64 installs them.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
# Libraries and CMake packages are looked for under /usr/lib/aarch64-linux-gnu, where multiarch
# puts the arm64 ones; Debian's pkg-config wrapper reads the arm64 .pc files alone.
set(CMAKE_LIBRARY_ARCHITECTURE aarch64-linux-gnu)
set(PKG_CONFIG_EXECUTABLE aarch64-linux-gnu-pkg-config CACHE FILEPATH "pkg-config for arm64")

# The tests run the arm64 programs under qemu-user, which finds the arm64 loader and libraries
# where multiarch put them. Never with -L /usr/aarch64-linux-gnu: that prefix holds the cross
# toolchain's older libc, and with it every fork() hangs in the child once the newer arm64 libc
# of the -dev packages is loaded too. No binfmt registration is needed or assumed: whatever
# starts an arm64 program in a test goes through this emulator.
find_program(KEEPDASH_QEMU_AARCH64 qemu-aarch64 REQUIRED)
set(CMAKE_CROSSCOMPILING_EMULATOR ${KEEPDASH_QEMU_AARCH64})

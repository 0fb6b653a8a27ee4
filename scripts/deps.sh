#!/usr/bin/env bash
# Installs the Debian packages that building and testing Keep Dash need, only when some are missing.
# Usage: scripts/deps.sh [build|test|arm64]
#   build  what building and playing needs, and Bullet's Debian source package unpacked into
#          build/deps/bullet, which every build compiles (see docs/ARCHITECTURE.md)
#   test   also the tests' and benchmarks' packages
#   arm64  also the cross build for 64-bit ARM and its emulated tests: the arm64 architecture added
#          to dpkg, Debian's cross g++, the ":arm64" -dev packages and qemu-user. Multiarch wants a
#          package installed for both architectures at one version, and the archive serves only
#          its newest: where the machine's own packages are older, apt upgrades them too.
# apt never removes a package for this: an install it could only make by removing one stops with
# an error instead.
set -euo pipefail
cd "$(dirname "$0")/.."

# libbullet-dev is not linked: its version names the Bullet source package to compile.
build_packages=(
    build-essential cmake ninja-build pkg-config
    libglm-dev libbullet-dev libsdl2-dev libepoxy-dev libgles-dev libegl-dev
    libstb-dev nlohmann-json3-dev libsimdjson-dev libsqlite3-dev fonts-dejavu-core
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev clang-format
    xvfb xauth libgl1-mesa-dri libegl-mesa0 libglx-mesa0
)
# glm and nlohmann-json are headers for every architecture; the rest come in arm64 builds, beside
# the host's (multiarch), for the cross compiler to link and for qemu to run the tests with.
arm64_packages=(
    crossbuild-essential-arm64
    libsdl2-dev:arm64 libepoxy-dev:arm64 libgles-dev:arm64 libegl-dev:arm64 libstb-dev:arm64
    libsqlite3-dev:arm64 libgtest-dev:arm64 libgmock-dev:arm64 libbenchmark-dev:arm64
    libgl1-mesa-dri:arm64 libegl-mesa0:arm64 libglx-mesa0:arm64
)

mode=${1:-build}
wanted=("${build_packages[@]}")
case "$mode" in
    build) ;;
    test) wanted+=("${test_packages[@]}") ;;
    arm64) wanted+=("${test_packages[@]}" "${arm64_packages[@]}") ;;
    *) echo "usage: scripts/deps.sh [build|test|arm64]" >&2; exit 2 ;;
esac

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

apt_install() {
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q --no-remove "$@"
}

updated=no
apt_update_once() {
    if [ "$updated" = no ]; then
        "${sudo_cmd[@]}" apt-get update -q
        updated=yes
    fi
}

if [ "$mode" = arm64 ] && ! dpkg --print-foreign-architectures | grep -qx arm64; then
    echo "Adding the arm64 architecture to dpkg"
    "${sudo_cmd[@]}" dpkg --add-architecture arm64
    updated=no
    apt_update_once
fi

missing=()
for package in "${wanted[@]}"; do
    installed "$package" || missing+=("$package")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing missing packages: ${missing[*]}"
    apt_update_once
    apt_install "${missing[@]}"
fi

# Bullet's source, the very version of the host's libbullet-dev, from Debian's source package. A
# private apt state in build/deps reads the machine's Debian sources as deb-src, so the machine's
# own apt set-up stays as it is.
bullet_version=$(dpkg-query -W -f='${source:Version}' libbullet-dev)
bullet_dir=build/deps/bullet
if [ "$(cat "$bullet_dir/.debian-version" 2>/dev/null)" != "$bullet_version" ]; then
    echo "Fetching Bullet's Debian source package, version $bullet_version"
    apt_dir=$PWD/build/deps/apt
    rm -rf "$apt_dir" "$bullet_dir" build/deps/bullet-fetch
    mkdir -p "$apt_dir/lists/partial" "$apt_dir/cache/archives/partial" "$apt_dir/parts"
    : >"$apt_dir/sources.list"
    if [ -f /etc/apt/sources.list.d/debian.sources ]; then
        sed 's/^Types:.*/Types: deb-src/' /etc/apt/sources.list.d/debian.sources \
            >"$apt_dir/parts/debian-src.sources"
    fi
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >"$apt_dir/sources.list"
    fi
    private_apt=(-q -o "Dir::Etc::SourceList=$apt_dir/sources.list"
                 -o "Dir::Etc::SourceParts=$apt_dir/parts" -o "Dir::State::Lists=$apt_dir/lists"
                 -o "Dir::Cache=$apt_dir/cache" -o "APT::Sandbox::User=$(id -un)")
    apt-get "${private_apt[@]}" update
    mkdir -p build/deps/bullet-fetch
    (cd build/deps/bullet-fetch && apt-get "${private_apt[@]}" source --only-source "bullet=$bullet_version")
    mv build/deps/bullet-fetch/bullet-*/ "$bullet_dir"
    echo "$bullet_version" >"$bullet_dir/.debian-version"
    rm -rf build/deps/bullet-fetch "$apt_dir"
fi

[ "$mode" = arm64 ] || exit 0

# qemu-user alone, without the binfmt registration it recommends: the tests start every arm64
# program through the emulator themselves, as they must on machines where binfmt cannot be set.
if ! installed qemu-user; then
    echo "Installing qemu-user"
    apt_update_once
    apt_install --no-install-recommends qemu-user
fi

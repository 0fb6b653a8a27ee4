#!/usr/bin/env bash
# Installs the Debian packages that building and testing Keep Dash need, only when some are missing.
# Usage: scripts/deps.sh [build|test]
set -euo pipefail

build_packages=(
    build-essential cmake ninja-build pkg-config
    libglm-dev libbullet-dev libsdl2-dev libepoxy-dev libgles-dev libegl-dev
    libstb-dev nlohmann-json3-dev libsqlite3-dev fonts-dejavu-core
)
test_packages=(
    libgtest-dev libgmock-dev libbenchmark-dev clang libclang-rt-14-dev
    xvfb xauth libgl1-mesa-dri libegl-mesa0 libglx-mesa0
)

wanted=("${build_packages[@]}")
if [ "${1:-build}" = test ]; then
    wanted+=("${test_packages[@]}")
fi

missing=()
for package in "${wanted[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
        missing+=("$package")
    fi
done
[ ${#missing[@]} -eq 0 ] && exit 0

echo "Installing missing packages: ${missing[*]}"
sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi
"${sudo_cmd[@]}" apt-get update -q
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -q "${missing[@]}"

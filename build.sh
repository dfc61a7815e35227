#!/usr/bin/env bash
# Builds Pelmorra and starts it, or builds it and runs every test.
#   ./build.sh run              install what is missing, build, start the program
#   ./build.sh test             install what is missing, build, run every test
#   ./build.sh test --sanitize  the same with AddressSanitizer and UndefinedBehaviorSanitizer
#   ./build.sh bench [args]     build and run the benchmark (args go to the benchmark)
#   ./build.sh package          build a release for /usr and make its Debian package (build-package/)
# Installing packages needs root or sudo; nothing is installed when everything is present.
set -euo pipefail
cd "$(dirname "$0")"

command=${1:-run}
shift || true
sanitize=OFF
if [ "${1:-}" = "--sanitize" ]; then sanitize=ON; shift; fi

# What a release build needs: the tool chain, the libraries, the font the window's picture is
# taken with, gzip for the man page, and dpkg-shlibdeps (dpkg-dev, file) for the package.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libjpeg62-turbo-dev libcurl4-openssl-dev
          libpng-dev libwebp-dev libyaml-cpp-dev fonts-liberation2 gzip dpkg-dev file)
# What the tests, the benchmark and the format check need besides.
if [ "$command" != package ]; then
    packages+=(libgtest-dev libgmock-dev libbenchmark-dev libjpeg-turbo-progs clang-format
               desktop-file-utils appstream)
fi
missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    sudo_cmd=()
    [ "$(id -u)" -ne 0 ] && sudo_cmd=(sudo)
    "${sudo_cmd[@]}" apt-get update -qq
    DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

if [ "$command" = package ]; then
    # A release build without tests or benchmark, installed under /usr by the package.
    cmake -S . -B build-package -G Ninja -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX=/usr \
          -DPELMORRA_BUILD_TESTS=OFF -DPELMORRA_BUILD_BENCH=OFF >/dev/null
    cmake --build build-package -j2
    (cd build-package && cpack -G DEB)
    ls -1 build-package/*.deb
    exit 0
fi

build_dir=build
[ "$sanitize" = ON ] && build_dir=build-sanitize
cmake -S . -B "$build_dir" -G Ninja -DPELMORRA_SANITIZE="$sanitize" >/dev/null
cmake --build "$build_dir" -j2

case "$command" in
    run)   exec "$build_dir/ui/Pelmorra" "$@" ;;
    test)  ctest --test-dir "$build_dir" --output-on-failure -j2 "$@" ;;
    bench) exec "$build_dir/bench/pelmorra_bench" "$@" ;;
    build) ;;
    *) echo "usage: $0 run|test|bench|build|package [--sanitize]" >&2; exit 2 ;;
esac

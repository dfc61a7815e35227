#!/usr/bin/env bash
# Builds Pelmorra and starts it, or builds it and runs every test.
#   ./build.sh run              install what is missing, build, start the program
#   ./build.sh test             install what is missing, build, run every test
#   ./build.sh test --sanitize  the same with AddressSanitizer and UndefinedBehaviorSanitizer
#   ./build.sh bench [args]     build and run the benchmark (args go to the benchmark)
#   ./build.sh package          build a release for /usr and make its Debian package (build-package/)
#   ./build.sh windows          build the Windows program and its zip (build-windows/)
#   ./build.sh test --windows   the same, then every Windows suite under Wine and the smoke test
#   ./build.sh test --windows --qt-if-built
#                               the same, with Qt's parts only when Qt for Windows is in the cache
# Installing packages needs root or sudo; nothing is installed when everything is present.
set -euo pipefail
cd "$(dirname "$0")"

command=${1:-run}
shift || true
sanitize=OFF
windows=no
if [ "${1:-}" = "--sanitize" ]; then sanitize=ON; shift; fi
if [ "$command" = windows ]; then windows=yes; fi
if [ "$command" = test ] && [ "${1:-}" = "--windows" ]; then windows=yes; shift; fi
qt_mode=""
if [ "$windows" = yes ] && [ "${1:-}" = "--qt-if-built" ]; then qt_mode=--qt-if-built; shift; fi

# What a release build needs: the tool chain, the libraries, the font the window's picture is
# taken with, gzip for the man page, and dpkg-shlibdeps (dpkg-dev, file) for the package.
packages=(cmake ninja-build g++ pkg-config qt6-base-dev libjpeg62-turbo-dev libcurl4-openssl-dev
          libpng-dev libwebp-dev libyaml-cpp-dev fonts-liberation2 gzip dpkg-dev file)
# The Windows build: the MinGW-w64 cross compiler (posix threads, for std::thread), its zlib,
# nasm for libjpeg-turbo's SIMD code, dpkg-source to unpack Debian's source packages, Wine to run
# the Windows programs, and an X server with a window manager and xdotool for the smoke test.
if [ "$windows" = yes ]; then
    packages=(cmake ninja-build g++ pkg-config qt6-base-dev curl ca-certificates xz-utils patch
              g++-mingw-w64-x86-64-posix mingw-w64-tools libz-mingw-w64-dev nasm dpkg-dev wine
              wine64 xvfb openbox xdotool)
# What the tests, the benchmark and the format check need besides.
elif [ "$command" != package ]; then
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

if [ "$windows" = yes ]; then
    # The libraries come from a cache outside the checkout (built on first use), then the program
    # is cross-built against them.
    prefixes=$(tools/windows/dependencies.sh $qt_mode)
    with_qt=ON
    case "$prefixes" in *qt6-base*) ;; *) with_qt=OFF ;; esac
    if [ "$with_qt" = OFF ]; then
        echo "Qt for Windows is not built on this machine (./build.sh windows builds it, about 35 minutes" \
             "on two cores): building and testing the Windows program without its window and command line."
    fi
    cmake -S . -B build-windows -G Ninja -DCMAKE_BUILD_TYPE=Release \
          -DCMAKE_TOOLCHAIN_FILE=tools/windows/mingw-x86_64.cmake -DPELMORRA_WINDOWS_PREFIXES="$prefixes" \
          -DCMAKE_PREFIX_PATH="$prefixes" -DPELMORRA_WITH_QT=$with_qt -DQT_HOST_PATH=/usr \
          -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
          -DPELMORRA_BUILD_TESTS="$([ "$command" = test ] && echo ON || echo OFF)" \
          -DPELMORRA_BUILD_BENCH=OFF >/dev/null
    cmake --build build-windows -j2
    if [ "$with_qt" = ON ]; then
        cmake --build build-windows --target pelmorra_windows_zip
        ls -1 build-windows/*.zip
    fi
    if [ "$command" = test ]; then
        # The smoke test compares the Windows program's JPEG with the Linux program's.
        if [ "$with_qt" = ON ]; then
            cmake -S . -B build -G Ninja >/dev/null
            cmake --build build -j2 --target Pelmorra
        fi
        # The cases that do not pass under Wine yet are listed, and left out by name.
        open_cases=$(grep -v '^#' tools/windows/open-on-windows.txt | grep -v '^$' | sed 's/[.]/\\./g' |
                     paste -sd'|' -)
        echo "Leaving out $(grep -cv '^#\|^$' tools/windows/open-on-windows.txt) Windows cases that do not" \
             "pass under Wine yet (tools/windows/open-on-windows.txt)."
        ctest --test-dir build-windows --output-on-failure -j2 -E "^($open_cases)\$" "$@"
    fi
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
    *) echo "usage: $0 run|test|bench|build|package|windows [--sanitize|--windows]" >&2; exit 2 ;;
esac

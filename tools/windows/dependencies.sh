#!/usr/bin/env bash
# Builds the Windows program's libraries from Debian's source packages (sources.lock), once, into
# a cache outside the checkout. Each library is installed into a folder named after its version
# and a key of everything that shapes the result (options, tool chain file, our patches), so a
# later run reuses it and a change rebuilds only what it touches.
#
#   tools/windows/dependencies.sh [--without-qt | --qt-if-built]
#
# --without-qt leaves Qt out; --qt-if-built takes Qt only when the cache holds it already (its
# build takes about 35 minutes on two cores). Prints the prefixes as a CMake list. The cache lies in
# $PELMORRA_WINDOWS_CACHE, by default ~/.cache/pelmorra-windows.
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
cache=${PELMORRA_WINDOWS_CACHE:-$HOME/.cache/pelmorra-windows}
mirror=${PELMORRA_DEBIAN_MIRROR:-http://deb.debian.org}
toolchain=$here/mingw-x86_64.cmake
with_qt=yes
case "${1:-}" in
    --without-qt) with_qt=no ;;
    --qt-if-built) with_qt=if-built ;;
    "") ;;
    *) echo "usage: $0 [--without-qt | --qt-if-built]" >&2; exit 2 ;;
esac
mkdir -p "$cache/downloads" "$cache/sources" "$cache/logs"
# One build into the cache at a time: a caller that must build waits for another one building,
# then finds what that one built.
exec 9>"$cache/.lock"

log() { echo "windows dependencies: $*" >&2; }

# The version of a package in sources.lock.
locked_version() {
    awk -v p="$1" '$1 == p && NF == 2 { print $2 }' "$here/sources.lock"
}

# Downloads the files of a package, checks each against its pinned checksum, unpacks the source
# package with Debian's patches and then ours. Prints the unpacked folder.
unpacked_source() {
    local package=$1 version dsc="" folder
    version=$(locked_version "$package")
    [ -n "$version" ] || { log "$package is not in sources.lock"; exit 1; }
    while read -r file sum dir; do
        local target=$cache/downloads/$file
        if [ ! -f "$target" ] || ! echo "$sum  $target" | sha256sum --quiet -c - 2>/dev/null; then
            log "downloading $file"
            curl -fsSL --retry 3 -o "$target.part" "$mirror/$dir/${file//+/%2b}"
            mv "$target.part" "$target"
        fi
        if ! echo "$sum  $target" | sha256sum --quiet -c -; then
            log "$file does not match its pinned checksum"
            rm -f "$target"
            exit 1
        fi
        case "$file" in *.dsc) dsc=$target ;; esac
    done < <(awk -v p="$package" '
        NF == 2 { current = $1; next }
        NF == 3 && current == p { print $1, $2, $3 }' "$here/sources.lock")
    folder=$cache/sources/$package-${version#*:}
    if [ ! -f "$folder/.unpacked" ]; then
        rm -rf "$folder"
        log "unpacking $package $version with Debian's patches"
        dpkg-source --no-copy -x "$dsc" "$folder" >"$cache/logs/$package-unpack.log" 2>&1 ||
            { cat "$cache/logs/$package-unpack.log" >&2; exit 1; }
        if [ -d "$here/patches/$package" ]; then
            for patch in "$here/patches/$package"/*.patch; do
                log "applying $(basename "$patch")"
                patch -d "$folder" -p1 --quiet <"$patch"
            done
        fi
        touch "$folder/.unpacked"
    fi
    echo "$folder"
}

# The key of a build: the package's version, the options, the tool chain file and our patches.
build_key() {
    local package=$1
    shift
    {
        locked_version "$package"
        printf '%s\n' "$@"
        cat "$toolchain"
        cat "$here/patches/$package"/*.patch 2>/dev/null || true
    } | sha256sum | cut -c1-12
}

prefixes=()

# cmake_package <package> <source subfolder> <cmake options...>: configures, builds and installs a
# CMake project into the cache unless it is there already.
cmake_package() {
    local package=$1 subfolder=$2
    shift 2
    local version key prefix source
    version=$(locked_version "$package")
    key=$(build_key "$package" "$subfolder" "$@")
    prefix=$cache/$package-${version#*:}-$key
    if [ ! -f "$prefix/.built" ] && [ "$package" = qt6-base ] && [ "$with_qt" = if-built ]; then
        log "Qt for Windows is not in the cache ($prefix): leaving it out"
        return 0
    fi
    [ -f "$prefix/.built" ] || flock 9
    if [ ! -f "$prefix/.built" ]; then
        source=$(unpacked_source "$package")
        local build=$cache/build/$package-$key started=$SECONDS
        log "building $package $version (log: $cache/logs/$package.log)"
        rm -rf "$build" "$prefix"
        {
            cmake -S "$source/$subfolder" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release \
                -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_INSTALL_PREFIX="$prefix" \
                -DPELMORRA_WINDOWS_PREFIXES="${prefixes[*]}" "$@" &&
            cmake --build "$build" -j"${PELMORRA_JOBS:-2}" &&
            cmake --install "$build"
        } >"$cache/logs/$package.log" 2>&1 || { tail -40 "$cache/logs/$package.log" >&2; exit 1; }
        rm -rf "$build"
        touch "$prefix/.built"
        log "built $package in $((SECONDS - started)) s"
    fi
    prefixes+=("$prefix")
}

# Static libraries, so the program carries them and the folder holds only Qt's DLLs and the
# compiler's run-time.
cmake_package libjpeg-turbo . -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF \
    -DCMAKE_ASM_NASM_COMPILER=nasm -DCMAKE_POSITION_INDEPENDENT_CODE=ON
cmake_package libpng1.6 . -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
    -DPNG_TOOLS=OFF -DSKIP_INSTALL_PROGRAMS=ON
cmake_package libwebp . -DBUILD_SHARED_LIBS=OFF -DWEBP_BUILD_ANIM_UTILS=OFF -DWEBP_BUILD_CWEBP=OFF \
    -DWEBP_BUILD_DWEBP=OFF -DWEBP_BUILD_GIF2WEBP=OFF -DWEBP_BUILD_IMG2WEBP=OFF \
    -DWEBP_BUILD_VWEBP=OFF -DWEBP_BUILD_WEBPINFO=OFF -DWEBP_BUILD_WEBPMUX=OFF \
    -DWEBP_BUILD_EXTRAS=OFF -DWEBP_BUILD_LIBWEBPMUX=OFF
# HTTP only, over Windows' own TLS (Schannel) and its certificate store.
cmake_package curl . -DBUILD_SHARED_LIBS=OFF -DBUILD_CURL_EXE=OFF -DBUILD_TESTING=OFF \
    -DHTTP_ONLY=ON -DCURL_USE_SCHANNEL=ON -DCURL_USE_OPENSSL=OFF -DCURL_USE_LIBSSH2=OFF \
    -DUSE_LIBIDN2=OFF -DCURL_ZLIB=OFF -DCURL_BROTLI=OFF -DCURL_ZSTD=OFF -DUSE_NGHTTP2=OFF \
    -DENABLE_MANUAL=OFF -DCURL_DISABLE_LDAP=ON
cmake_package googletest . -DBUILD_SHARED_LIBS=OFF -Dgtest_force_shared_crt=ON

if [ "$with_qt" != no ]; then
    # Qt's widgets, shared, with its host tools taken from Debian's Qt of the same version. No
    # network, SQL, XML, printing, OpenGL or D-Bus: the program uses none of them. Debian's source
    # has no wintab, hence no tablet events.
    cmake_package qt6-base . -DQT_HOST_PATH=/usr -DQT_HOST_PATH_CMAKE_DIR=/usr/lib/x86_64-linux-gnu/cmake \
        -DQT_QMAKE_TARGET_MKSPEC=win32-g++ -DBUILD_SHARED_LIBS=ON -DQT_BUILD_TESTS=OFF \
        -DQT_BUILD_EXAMPLES=OFF -DINPUT_opengl=no -DFEATURE_dbus=OFF -DFEATURE_sql=OFF \
        -DFEATURE_network=OFF -DFEATURE_concurrent=OFF -DFEATURE_xml=OFF -DFEATURE_printsupport=OFF \
        -DFEATURE_system_zlib=OFF -DFEATURE_system_pcre2=OFF -DFEATURE_system_harfbuzz=OFF \
        -DFEATURE_system_png=OFF -DFEATURE_system_jpeg=OFF -DFEATURE_icu=OFF \
        -DFEATURE_freetype=OFF -DFEATURE_fontconfig=OFF -DFEATURE_tabletevent=OFF \
        -DFEATURE_vulkan=OFF -DFEATURE_sql_sqlite=OFF
fi

(IFS=';'; echo "${prefixes[*]}")

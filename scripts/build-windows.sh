#!/usr/bin/env bash
# Cross-builds the Windows VST3 (64-bit) on Debian with MinGW-w64, from the
# same CMake project as the Linux build, into ./build-windows (or
# $SPOOLWANE_WINDOWS_BUILD_DIR). Installs what is missing first.
#
# Debian's JUCE compiles its JPEG and PNG loaders against system libraries,
# and Debian has no Windows libjpeg or libpng, so both are built here as static
# libraries from Debian's own source packages, at pinned versions, inside the
# build tree (never in the repository).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
build_dir="${SPOOLWANE_WINDOWS_BUILD_DIR:-$root/build-windows}"
jobs="${SPOOLWANE_JOBS:-$(nproc)}"
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"

jpeg_source="libjpeg-turbo=${SPOOLWANE_LIBJPEG_VERSION:-1:2.1.5-2}"
png_source="libpng1.6=${SPOOLWANE_LIBPNG_VERSION:-1.6.39-2+deb12u5}"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"
deps="$build_dir/deps"
prefix="$deps/prefix"

start=$SECONDS
"$root/scripts/install-deps.sh" --windows

# --- libjpeg-turbo and libpng, static, for Windows -------------------------
fetch_source() # <package=version> <directory name under $deps/src>
{
  local wanted="$1" name="$2"
  if [ -d "$deps/src/$name" ]; then
    return
  fi
  mkdir -p "$deps/src/tmp-$name"
  (cd "$deps/src/tmp-$name" && apt-get source -q --only-source "$wanted" >/dev/null)
  local unpacked
  unpacked="$(find "$deps/src/tmp-$name" -mindepth 1 -maxdepth 1 -type d | head -n 1)"
  mv "$unpacked" "$deps/src/$name"
  rm -rf "$deps/src/tmp-$name"
}

build_static() # <name> <cmake options...>
{
  local name="$1"
  shift
  if [ -f "$deps/$name.done" ]; then
    return
  fi
  cmake -S "$deps/src/$name" -B "$deps/build/$name" -G Ninja -Wno-dev \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release \
    -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_POSITION_INDEPENDENT_CODE=ON "$@" >/dev/null
  cmake --build "$deps/build/$name" -j "$jobs" >/dev/null
  cmake --install "$deps/build/$name" >/dev/null
  touch "$deps/$name.done"
}

fetch_source "$jpeg_source" libjpeg-turbo
fetch_source "$png_source" libpng
build_static libjpeg-turbo -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF
# JUCE reads libjpeg's internal header too (it defines JPEG_INTERNALS).
cp "$deps/src/libjpeg-turbo/jpegint.h" "$prefix/include/"
build_static libpng -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF \
  -DZLIB_ROOT=/usr/x86_64-w64-mingw32
echo "build-windows: libjpeg-turbo and libpng ready in $prefix"

# --- the plug-in -----------------------------------------------------------
cmake -S "$root" -B "$build_dir" -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
  -DJUCE_DIR=/usr/lib/x86_64-linux-gnu/cmake/JUCE-7.0.5 \
  -DSPOOLWANE_WINDOWS_DEPS="$prefix" >/dev/null
cmake --build "$build_dir" -j "$jobs" --target Spoolwane_VST3 spoolwane_vst3_probe

bundle="$build_dir/source/Spoolwane_artefacts/Release/VST3/Corvale Umberine.vst3"
echo "build-windows: done in $((SECONDS - start)) s"
echo "build-windows: VST3 bundle: $bundle"
echo "build-windows: copy it to C:\\Program Files\\Common Files\\VST3 on Windows"

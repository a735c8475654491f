#!/usr/bin/env bash
# Installs the Debian packages Spoolwane needs to build, install and package
# the plug-ins and tools (what scripts/main.sh needs, no more: a fresh machine
# fetches only that). Does nothing (and needs no network) when they are all
# installed already.
# With --tests: also what the test suite and benchmarks need (scripts/test.sh).
# With --windows: also what the Windows cross-build, its installer and its
# Wine checks need, including Debian's source archive for the libraries built
# from source.
set -euo pipefail

tests=0
windows=0
for arg in "$@"; do
  case "$arg" in
    --tests) tests=1 ;;
    --windows) windows=1 ;;
    *) echo "install-deps: unknown option $arg (--tests, --windows)" >&2; exit 2 ;;
  esac
done

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache
  # JUCE 7 modules and juceaide, and the system libraries they build against
  juce-modules-source
  libfreetype-dev libfontconfig1-dev libasound2-dev libjack-jackd2-dev
  libx11-dev libxtst-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libgl-dev
  libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev zlib1g-dev
  # the renderer's audio files (every codec libsndfile reads and writes), and
  # both tools' manual pages, made from their --help
  libsndfile1-dev help2man
  # the LV2 headers
  lv2-dev
  # scripts/package.sh: dpkg-shlibdeps computes the package's dependencies,
  # file finds the binaries to strip, lintian checks the package, zip for the
  # Windows bundle
  dpkg-dev file lintian zip
)

if [ "$tests" -eq 1 ]; then
  packages+=(
    # tests and benchmarks
    libgtest-dev libbenchmark-dev
    # renderer tests: sox generates inputs, GNU parallel runs a batch beside the tool's own
    sox parallel
    # LV2: the lilv host library and its command-line tools; sord_validate
    liblilv-dev lilv-utils sordi
    # editor tests run under a virtual display with the product's typefaces
    xvfb xauth fonts-sora fonts-jetbrains-mono
    # xwininfo, to find the standalone app's window in its test
    x11-utils
    # man, which the package test asks for the tools' pages
    man-db
    # Ardour 7, the real host its tests run headless (ardour7-lua)
    ardour
  )
fi

if [ "$windows" -eq 1 ]; then
  packages+=(
    # MinGW-w64 with POSIX threads (std::thread, std::mutex) and Windows zlib
    g++-mingw-w64-x86-64-posix gcc-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
    mingw-w64-x86-64-dev libz-mingw-w64-dev
    # `apt-get source` for libjpeg-turbo and libpng; Wine to run the checks
    dpkg-dev wine64 xauth
    # the Windows installer (makensis with 64-bit stubs)
    nsis
  )
fi

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi
export DEBIAN_FRONTEND=noninteractive

if [ "$windows" -eq 1 ] && [ -z "$(apt-cache showsrc libpng1.6 2>/dev/null)" ]; then
  echo "install-deps: enabling Debian's source archive for apt-get source"
  "${sudo[@]}" tee /etc/apt/sources.list.d/spoolwane-src.sources >/dev/null <<'SOURCES'
Types: deb-src
URIs: http://deb.debian.org/debian
Suites: bookworm bookworm-updates
Components: main
Signed-By: /usr/share/keyrings/debian-archive-keyring.gpg
SOURCES
  "${sudo[@]}" apt-get update -q
fi

missing=()
for pkg in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$pkg" 2>/dev/null | grep -q 'install ok installed'; then
    missing+=("$pkg")
  fi
done

if [ "${#missing[@]}" -eq 0 ]; then
  echo "install-deps: all ${#packages[@]} packages already installed"
  exit 0
fi

echo "install-deps: installing ${missing[*]}"
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null

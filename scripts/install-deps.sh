#!/usr/bin/env bash
# Installs the Debian packages Spoolwane needs to build, install and test.
# Does nothing (and needs no network) when they are all installed already.
set -euo pipefail

packages=(
  # toolchain
  build-essential cmake ninja-build pkg-config ccache
  # JUCE 7 modules and juceaide, and the system libraries they build against
  juce-modules-source
  libfreetype-dev libfontconfig1-dev libasound2-dev libjack-jackd2-dev
  libx11-dev libxrandr-dev libxinerama-dev libxcursor-dev libxext-dev libgl-dev
  libpng-dev libjpeg-dev libflac-dev libvorbis-dev libogg-dev zlib1g-dev
  # tests and benchmarks
  libgtest-dev libbenchmark-dev
  # LV2: headers, the lilv host library and its command-line tools
  lv2-dev liblilv-dev lilv-utils sordi
  # editor tests run under a virtual display with the product's typefaces
  xvfb fonts-sora fonts-jetbrains-mono
  # xwininfo, to find the standalone app's window in its test
  x11-utils
)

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

sudo=()
if [ "$(id -u)" -ne 0 ]; then
  sudo=(sudo)
fi

echo "install-deps: installing ${missing[*]}"
export DEBIAN_FRONTEND=noninteractive
"${sudo[@]}" apt-get update -q
"${sudo[@]}" apt-get install -y -q --no-install-recommends "${missing[@]}" </dev/null

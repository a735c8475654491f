#!/usr/bin/env bash
# Builds the Windows VST3 (scripts/build-windows.sh) and checks it under Wine
# against the Linux build: the same probe host, built for both platforms, asks
# both bundles the same questions and the answers are compared.
#   - identity, parameters with default texts, programs and latencies: the same
#     text on both (and checked against the product's values by the probe);
#   - a rendered block sequence of a known signal: equal within a tolerance;
#   - a state saved on either platform restores on the other, byte for byte;
#   - under a virtual display, the editor opens at its size and closes.
# Needs the Linux build (./build or $SPOOLWANE_BUILD_DIR) to exist or be
# buildable; builds the probe there. Prints "windows: N passed, M failed".
set -uo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
linux_build="${SPOOLWANE_BUILD_DIR:-$root/build}"
windows_build="${SPOOLWANE_WINDOWS_BUILD_DIR:-$root/build-windows}"
# Largest sample difference allowed between the two platforms' renders (-80
# dBFS). The C libraries' maths functions differ in their last bits, which
# leaves most programs within 2.4e-7 of each other; where Crush quantises, such
# a difference can tip a sample into the next step (5.3e-5 in "Chewed Tape").
tolerance="${SPOOLWANE_WINDOWS_TOLERANCE:-1e-4}"
start=$SECONDS

if ! SPOOLWANE_WINDOWS_BUILD_DIR="$windows_build" "$root/scripts/build-windows.sh"; then
  echo "windows: 0 passed, 1 failed (the Windows build failed)"
  exit 1
fi
build_seconds=$((SECONDS - start))

export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$root}"
# The probe is a test target: a tree last built by main.sh or package.sh
# (build.sh --shipped) has the tests switched off.
cmake -S "$root" -B "$linux_build" -G Ninja -DCMAKE_BUILD_TYPE=Release -DSPOOLWANE_TESTS=ON >/dev/null
cmake --build "$linux_build" --target spoolwane_vst3_probe >/dev/null || {
  echo "windows: 0 passed, 1 failed (the Linux probe did not build)"
  exit 1
}

bundle_path="source/Spoolwane_artefacts/Release/VST3/Corvale Umberine.vst3"
linux_probe="$linux_build/tests/windows/spoolwane_vst3_probe"
linux_bundle="$linux_build/$bundle_path"
windows_probe="$windows_build/tests/windows/spoolwane_vst3_probe.exe"
windows_bundle="Z:$windows_build/$bundle_path"
out="$windows_build/checks"
rm -rf "$out"
mkdir -p "$out"

export WINEPREFIX="$windows_build/wine-prefix"
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml=" # no Mono or Gecko installer prompts
wine=(/usr/lib/wine/wine64)
wineserver=/usr/lib/wine/wineserver

passed=0
failed=0
step() # <description> <command...>
{
  local what="$1"
  shift
  echo "--- $what" | tee -a "$out/steps.log"
  "$@" 2>&1 | tee -a "$out/steps.log"
  if [ "${PIPESTATUS[0]}" -eq 0 ]; then
    passed=$((passed + 1))
  else
    failed=$((failed + 1))
    echo "FAILED: $what"
  fi
}
on_windows() { "${wine[@]}" "$windows_probe" "$@"; }
on_linux() { "$linux_probe" "$@"; }

"${wine[@]}" wineboot.exe --init >/dev/null 2>&1
wine_start=$SECONDS

step "Linux: describe" on_linux describe "$linux_bundle" "$out/linux.txt"
step "Windows: describe" on_windows describe "$windows_bundle" "Z:$out/windows.txt"
step "Windows and Linux describe the plug-in identically" diff -u "$out/linux.txt" "$out/windows.txt"

# Every program: together they use every machine profile and most controls.
for program in 0 1 2 3 4 5 6 7 8 9; do
  step "Linux: render program $program" on_linux render "$linux_bundle" "$program" "$out/linux-$program.f32"
  step "Windows: render program $program and compare with Linux" \
    on_windows render "$windows_bundle" "$program" "Z:$out/windows-$program.f32" "Z:$out/linux-$program.f32" "$tolerance"
done
step "Programs change the sound" bash -c '! cmp -s "$1" "$2"' _ "$out/linux-0.f32" "$out/linux-9.f32"

step "Linux: save a state" on_linux save-state "$linux_bundle" "$out/linux.state"
step "Windows: save a state" on_windows save-state "$windows_bundle" "Z:$out/windows.state"
step "Windows and Linux save the same bytes" cmp "$out/linux.state" "$out/windows.state"
step "Windows: restore the Linux state" on_windows load-state "$windows_bundle" "Z:$out/linux.state"
step "Linux: restore the Windows state" on_linux load-state "$linux_bundle" "$out/windows.state"

# A Wine server started without a display would serve the editor run without
# one too: let it finish first.
"$wineserver" -w
step "Windows: the editor opens and closes (virtual display)" \
  xvfb-run -a -s "-screen 0 1920x1200x24" "${wine[@]}" "$windows_probe" editor "$windows_bundle" "Z:$out/editor.bmp"
"$wineserver" -w

# The installer as a user runs it: silent install, the bundle loaded and
# rendering from where hosts look, silent uninstall taking all of it away.
installed_bundle='C:\Program Files\Common Files\VST3\Corvale Umberine.vst3'
drive_c="$WINEPREFIX/drive_c"
uninstall_key='HKLM\Software\Microsoft\Windows\CurrentVersion\Uninstall\Spoolwane'
installer_files() { find "$drive_c" -path '*Corvale*' | sort; }
# The uninstaller runs a copy of itself and returns at once: wait for Wine's
# processes to end, as Windows' "Apps" list does for the uninstaller's window.
wine_and_wait() { "${wine[@]}" "$@" && "$wineserver" -w; }
nothing_left() { local left; left="$(installer_files)"; [ -z "$left" ] || { echo "left: $left"; return 1; }; }
# What an earlier run that stopped half-way may have left goes first.
rm -rf "$drive_c/Program Files/Common Files/VST3/Corvale Umberine.vst3" "$drive_c/Program Files/Corvale Audio"
"${wine[@]}" reg delete "$uninstall_key" /f >/dev/null 2>&1
mkdir -p "$out/package"
step "Installer: made from the Windows build" bash -c '"$1" --no-build "$2" >"$2/files.txt"' _ \
  "$root/scripts/package-windows.sh" "$out/package"
setup="$(head -n 1 "$out/package/files.txt" 2>/dev/null)"
step "Installer: nothing of the product there before" nothing_left
step "Installer: silent install" wine_and_wait "$setup" /S
step "Installer: the bundle is in Common Files\\VST3" \
  test -f "$drive_c/Program Files/Common Files/VST3/Corvale Umberine.vst3/Contents/x86_64-win/Corvale Umberine.vst3"
step "Installer: the licence is installed" test -f "$drive_c/Program Files/Corvale Audio/Corvale Umberine/LICENSE.txt"
step "Installer: the uninstaller is registered" "${wine[@]}" reg query "$uninstall_key" /v QuietUninstallString
step "Installed: describe" on_windows describe "$installed_bundle" "Z:$out/installed.txt"
step "Installed: describes the plug-in as the Linux build does" diff -u "$out/linux.txt" "$out/installed.txt"
step "Installed: render program 3 and compare with Linux" \
  on_windows render "$installed_bundle" 3 "Z:$out/installed-3.f32" "Z:$out/linux-3.f32" "$tolerance"
installed_list="$(installer_files)"
step "Installer: silent uninstall" wine_and_wait 'C:\Program Files\Corvale Audio\Corvale Umberine\uninstall.exe' /S
step "Uninstall: every installed file is gone" nothing_left
step "Uninstall: the uninstaller is unregistered" bash -c '! "${@:2}" reg query "$1" >/dev/null 2>&1' _ \
  "$uninstall_key" "${wine[@]}"
echo "windows: the installer installed $(grep -c . <<<"$installed_list") files and folders"

largest=$(sed -nE 's/^(ok  |FAIL) +largest difference from the reference ([^ ]+) .*/\2/p' "$out/steps.log" | sort -g | tail -n 1)
echo "windows: largest Linux/Windows output difference over all programs: ${largest:-none measured}"
echo "windows: build ${build_seconds} s, Wine checks $((SECONDS - wine_start)) s, total $((SECONDS - start)) s"
echo "windows: $passed passed, $failed failed"
[ "$failed" -eq 0 ]

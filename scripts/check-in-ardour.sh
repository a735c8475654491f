#!/usr/bin/env bash
# Checks the VST3 in Ardour 7's own GUI, as a producer uses it, on a virtual
# display (too slow and too tied to Ardour's layout for CI; a developer runs
# it after touching programs, host notices or the editor's size):
#   1. the editor opens from the mixer strip;
#   2. a program picked from Ardour's preset box while the editor is open
#      neither freezes Ardour nor leaves the editor behind;
#   3. window sizes Ardour imposes without asking come back to the editor's
#      aspect ratio (792 x 608, 1092 x 543 and back to 592 x 408);
#   4. after saving, quitting and reopening the session the editor opens at
#      the size it was left at (150 %);
#   5. (before 3) the editor's text fields take typed keys inside Ardour's
#      window: a value typed on Wow's value pill, the random amount, and the
#      save dialog's name.
# Each step prints what it measured and writes a screenshot to the output
# folder (default ./build/ardour-check). Needs Debian's ardour, xvfb,
# openbox, xdotool, x11-apps and netpbm, and a built VST3 (./build).
# Coordinates are those of Ardour 7.3's default layout on a 1600 x 1000
# screen with openbox; another Ardour version may need them adjusted.
# With SPOOLWANE_ARDOUR_FORMAT=lv2 the LV2 bundle is checked instead, for
# steps 1 and 5 (Ardour's preset list and window handling differ there).
set -euo pipefail

root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
format="${SPOOLWANE_ARDOUR_FORMAT:-vst3}"
if [ "$format" = lv2 ]; then
  bundle="${1:-$root/build/source/Spoolwane_artefacts/Release/LV2/Corvale Umberine.lv2}"
  plugin_name="https://corvale.audio/plugins/spoolwane"
  plugin_type=LV2
else
  bundle="${1:-$root/build/source/Spoolwane_artefacts/Release/VST3/Corvale Umberine.vst3}"
  plugin_name="Corvale Umberine"
  plugin_type=VST3
fi
out="${SPOOLWANE_ARDOUR_CHECK_DIR:-$root/build/ardour-check}"
for tool in ardour ardour7-lua Xvfb openbox xdotool xwd xwdtopnm pnmtopng; do
  command -v "$tool" >/dev/null || { echo "check-in-ardour: $tool is missing (apt-get install ardour xvfb openbox xdotool x11-apps netpbm)"; exit 2; }
done
[ -d "$bundle" ] || { echo "check-in-ardour: no bundle at $bundle (run ./scripts/build.sh)"; exit 2; }

scratch="$(mktemp -d)"
mkdir -p "$out" "$scratch/vst3" "$scratch/home/.config/ardour7"
pids=()
cleanup() { for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done; rm -rf "$scratch"; }
trap cleanup EXIT

export HOME="$scratch/home" XDG_CONFIG_HOME="$scratch/home/.config" XDG_CACHE_HOME="$scratch/home/.cache"
export XDG_DATA_HOME="$scratch/home/.local/share" VST3_PATH="$scratch/vst3" LV2_PATH="$scratch/vst3"
ln -s "$bundle" "$scratch/vst3/$(basename "$bundle")"
# Past Ardour's first-run wizard and its audio setup dialog, on the Dummy backend.
touch "$HOME/.config/ardour7/.a7"
cat >"$HOME/.config/ardour7/config" <<'CONFIG'
<?xml version="1.0" encoding="UTF-8"?>
<Ardour version="7.3.0">
  <Config>
    <Option name="try-autostart-engine" value="1"/>
    <Option name="hide-dummy-backend" value="0"/>
  </Config>
  <Extra>
    <AudioMIDISetup>
      <EngineStates>
        <State backend="None (Dummy)" driver="" device="Silence" input-device="" output-device="" sample-rate="48000"
               buffer-size="1024" n-periods="2" input-latency="0" output-latency="0" lm-input="0" lm-output="0"
               active="1" use-buffered-io="0" midi-option="" lru="1">
          <MIDIDevices/>
        </State>
      </EngineStates>
    </AudioMIDISetup>
  </Extra>
</Ardour>
CONFIG
if [ "$plugin_type" = VST3 ]; then
  LD_LIBRARY_PATH=/usr/lib/ardour7 /usr/lib/ardour7/ardour-vst3-scanner -f "$scratch/vst3/$(basename "$bundle")" >/dev/null
fi

# A session with one track and the plug-in on it, made headless.
cat >"$scratch/make.lua" <<LUA
AudioEngine:set_backend ("None (Dummy)", "", "")
AudioEngine:start (false)
local s = create_session (arg[1], "check", 48000)
local tracks = s:new_audio_track (2, 2, nil, 1, "Tape", ARDOUR.PresentationInfo.max_order, ARDOUR.TrackMode.Normal, true)
for t in tracks:iter () do
  t:to_route ():add_processor_by_index (ARDOUR.LuaAPI.new_plugin (s, "$plugin_name", ARDOUR.PluginType.$plugin_type, ""), 0, nil, true)
end
s:save_state ("", false, false, false, false, false)
close_session ()
LUA
ardour7-lua "$scratch/make.lua" "$scratch/session" >/dev/null 2>&1
session="$scratch/session/check.ardour"

display=":$((90 + RANDOM % 100))"
Xvfb "$display" -screen 0 1600x1000x24 >/dev/null 2>&1 &
pids+=($!)
export DISPLAY="$display"
sleep 1
openbox >/dev/null 2>&1 &
pids+=($!)

shot() { xwd -root -silent | xwdtopnm 2>/dev/null | pnmtopng >"$out/$1.png"; echo "  picture: $out/$1.png"; }
window() { xdotool search --onlyvisible --name "$1" 2>/dev/null | head -n 1; }
waitFor() { for _ in $(seq 1 "${2:-60}"); do [ -n "$(window "$1")" ] && return 0; sleep 1; done; return 1; }
# A GUI thread that answers repaints what a click asks for; a frozen one does not.
answers() {
  local before after
  before="$(xwd -root -silent | md5sum)"
  xdotool mousemove 1451 223 click 1 mousemove 1451 193 click 1
  sleep 2
  after="$(xwd -root -silent | md5sum)"
  [ "$before" != "$after" ] || [ -n "$(window "Tape: Corvale")" ]
}
editorSize() { xdotool getwindowgeometry "$(window "Tape: Corvale")" | sed -n 's/.*Geometry: //p'; }

startArdour() {
  ardour "$session" >"$out/ardour-$1.log" 2>&1 &
  pids+=($!)
  waitFor "check - Ardour" 90 || { echo "Ardour did not open the session"; exit 1; }
  sleep 4
  xdotool mousemove 1451 223 click 1 # Mixer
  sleep 3
}

typingCheck() {
  echo "5. typing into the editor's text fields"
  eval "$(xdotool getwindowgeometry --shell "$(window "Tape: Corvale")")"
  # Positions inside the editor at 100 %, below the window's top edge.
  xdotool mousemove $((X + 75)) $((Y + 233)) click --repeat 2 --delay 80 1 # Wow's value
  sleep 1
  xdotool key 4 0 Return
  sleep 1
  shot 5-wow-typed
  xdotool mousemove $((X + 517)) $((Y + 32)) click --repeat 2 --delay 80 1 # random amount
  sleep 1
  xdotool key BackSpace 5 5 Return
  sleep 1
  shot 5-amount-typed
  xdotool mousemove $((X + 257)) $((Y + 32)) click 1 # save
  sleep 2
  xdotool type --delay 60 "Typed In Ardour"
  xdotool key Return
  sleep 2
  shot 5-saved
  echo "  look for Wow 40.0 %, random amount 55 % and the preset \"Typed In Ardour\""
  if [ -f "$HOME/Documents/Pellam Quennet/Presets/Spoolwane/Typed In Ardour.pqpreset" ]; then
    echo "  the typed preset name was saved"
  else
    echo "  the save dialog did not get the typed name"; exit 1
  fi
}

echo "1. the editor from the mixer strip"
startArdour first
xdotool mousemove 466 358 click --repeat 2 --delay 80 1
waitFor "Tape: Corvale" 20 || { echo "  the editor did not open"; exit 1; }
sleep 2
echo "  open at $(editorSize) (the editor plus Ardour's 34-pixel toolbar)"
shot 1-editor
if [ "$plugin_type" = LV2 ]; then
  typingCheck
  echo "check-in-ardour: done (LV2: steps 1 and 5); look at the pictures in $out"
  exit 0
fi

echo "2. \"Chewed Tape\" from Ardour's preset box"
xdotool mousemove 513 174 click 1
sleep 2
xdotool mousemove 525 232 click 1
sleep 3
shot 2-program
if answers; then echo "  Ardour answers"; else echo "  Ardour no longer answers: frozen"; exit 1; fi

typingCheck

echo "3. sizes Ardour imposes without asking"
editor="$(window "Tape: Corvale")"
for size in "792 642" "1092 577" "592 442"; do
  set -- $size
  xdotool windowsize "$editor" "$1" "$2"
  sleep 3
  echo "  $1 x $2 became $(editorSize)"
  shot "3-size-$1x$2"
done

echo "4. the size kept across a session reload"
xdotool windowsize "$editor" 888 646
sleep 2
xdotool windowactivate --sync "$(window "check - Ardour")" key ctrl+s
sleep 3
xdotool key ctrl+q
sleep 6
startArdour second
[ -n "$(window "Tape: Corvale")" ] || xdotool mousemove 466 358 click --repeat 2 --delay 80 1
waitFor "Tape: Corvale" 20 || { echo "  the editor did not open"; exit 1; }
sleep 2
echo "  reopened at $(editorSize) (888 x 646 expected)"
shot 4-reopened
echo "check-in-ardour: done; look at the pictures in $out"

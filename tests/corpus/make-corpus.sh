#!/bin/sh
# How the 1.0.0 state corpus (state-1.0.0/) was made, once, from the 1.0.0
# build. NEVER run it to make a failing corpus test pass: the corpus is what
# sessions, presets and renders saved by 1.0.0 hold, and a later build must
# read them as they are. A changed state format gets a reader that keeps the
# corpus tests passing. It refuses to write into an existing corpus.
#
#   tests/corpus/make-corpus.sh [BUILD_DIR] [CORPUS_DIR]
#
# Needs the targets state-corpus-writer, lv2-state-corpus-writer,
# vst3_host_tests and spoolwane-render built in BUILD_DIR (default ./build).
set -eu

build=${1:-build}
out=${2:-tests/corpus/state-1.0.0}
writer="$build/tests/corpus/state-corpus-writer"
lv2writer="$build/tests/hosts/lv2-state-corpus-writer"
render="$build/tools/render/spoolwane-render"
vst3host="$build/tests/hosts/vst3_host_tests_artefacts/Release/vst3_host_tests"

if [ -e "$out" ]; then
    echo "make-corpus.sh: $out exists; the corpus is never regenerated" >&2
    exit 1
fi
for tool in "$writer" "$lv2writer" "$render" "$vst3host"; do
    [ -x "$tool" ] || { echo "make-corpus.sh: build $tool first" >&2; exit 1; }
done

# The renderer looks for user presets under HOME: keep the user's out of it.
HOME=$(mktemp -d)
export HOME
trap 'rm -rf "$HOME"' EXIT

# Host state blocks, user presets in categories, the factory programs' renders.
"$writer" write "$out"

# What the renderer's --save-state writes: a factory preset with edits, and a
# saved state (with Vary) taken further.
mkdir -p "$out/renderer"
"$render" --preset "Sunday Cassette" --set wow=40% --set profile="VHS Linear" --set running=off \
    --set time=2.5s --save-state "$out/renderer/sunday-cassette-edited.state"
"$render" --state "$out/host/vary-ranges-and-rate.state" --set mix=55 --set output=-3dB \
    --save-state "$out/renderer/state-with-vary-edited.state"
for state in "$out"/renderer/*.state; do
    {
        echo "# written by: spoolwane-render ... --save-state $(basename "$state")"
        "$writer" describe "$state"
    } > "${state%.state}.txt"
done

# What a VST3 host keeps: the component state the bundle's client hands over.
"$vst3host" --write-vst3-corpus "$out"

# What an LV2 host saves through lilv's state API.
"$lv2writer" "$out/lv2"
echo "corpus written to $out"

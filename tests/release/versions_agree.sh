#!/usr/bin/env bash
# Every place a user or a host reads the version says the project's:
#   versions_agree.sh VERSION RENDER SNAPSHOT LV2_BUNDLE VST3_HOST_TESTS
set -uo pipefail

version="$1" render="$2" snapshot="$3" lv2_bundle="$4" vst3_host_tests="$5"
failed=0
fail() { echo "FAILED: $*"; failed=1; }

for tool in "$render" "$snapshot"; do
  name="$(basename "$tool")"
  first="$("$tool" --version | head -n 1)"
  case "$first" in
    "$name $version "* | "$name $version") echo "ok: $first" ;;
    *) fail "$name --version says '$first', not $version" ;;
  esac
done

# The LV2 host reads doap:release's revision and lv2:minorVersion and
# lv2:microVersion (which decide which of two bundles wins).
triples="$(sordi -o ntriples "$lv2_bundle/dsp.ttl" 2>/dev/null)" || fail "sordi cannot read $lv2_bundle/dsp.ttl"
revision="$(sed -n 's|.*<http://usefulinc.com/ns/doap#revision> "\([^"]*\)".*|\1|p' <<<"$triples")"
minor="$(sed -n 's|.*<http://lv2plug.in/ns/lv2core#minorVersion> "\([0-9]*\)".*|\1|p' <<<"$triples")"
micro="$(sed -n 's|.*<http://lv2plug.in/ns/lv2core#microVersion> "\([0-9]*\)".*|\1|p' <<<"$triples")"
IFS=. read -r _ want_minor want_micro <<<"$version"
[ "$revision" = "$version" ] && echo "ok: LV2 doap:revision $revision" || fail "LV2 doap:revision is '$revision', not $version"
[ "$minor.$micro" = "$want_minor.$want_micro" ] && echo "ok: LV2 lv2:minorVersion $minor, lv2:microVersion $micro" ||
  fail "LV2 minor.micro is '$minor.$micro', not $want_minor.$want_micro"

# The VST3 through JUCE's hosting, compared there with the same version.
log="$(mktemp)"
if "$vst3_host_tests" --gtest_filter=Vst3Host.DescribesTheProductAsAnEffect >"$log" 2>&1 &&
  grep -q '\[  PASSED  \] 1 test' "$log"; then
  echo "ok: VST3 reports $version to JUCE's hosting"
else
  cat "$log"
  fail "VST3 does not report $version"
fi
rm -f "$log"

exit "$failed"

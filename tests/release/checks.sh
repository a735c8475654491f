# Shared by the release tests: a scratch folder removed on exit, and steps
# that print "ok: ..." or the step's output and "FAILED: ...", so one run
# reports every broken step instead of stopping at the first.
product="Corvale Umberine"
uri="https://corvale.audio/plugins/spoolwane"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT
failed=0
fail() { echo "FAILED: $*"; failed=1; }
check() # <description> <command...>
{
  local what="$1"
  shift
  if "$@" >"$work/step.log" 2>&1; then
    echo "ok: $what"
  else
    cat "$work/step.log"
    fail "$what"
  fi
}

# The installed plug-ins as hosts find them: lilv in LV2_DIR (it gives the
# binary as a file URI, the space escaped), JUCE's VST3 hosting loading and
# running the bundle in VST3_DIR. Names the folders as the user knows them.
check_plugins() # <LV2_DIR> <VST3_DIR> <LV2 folder's name> <VST3 folder's name> <vst3_host_tests>
{
  check "lilv finds the LV2 in $3" \
    bash -c 'LV2_PATH="$1" lv2info "$2" | grep -E "^\s+Binary: +file://$1/Corvale%20Umberine.lv2/libCorvale%20Umberine.so$"' \
    _ "$1" "$uri"
  check "JUCE's VST3 hosting loads and runs the VST3 from $4" \
    env SPOOLWANE_VST3_UNDER_TEST="$2/$product.vst3" "$5" --gtest_filter='Vst3Host.*'
}

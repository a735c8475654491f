# Shared by the release tests: a scratch folder removed on exit, and steps
# that print "ok: ..." or the step's output and "FAILED: ...", so one run
# reports every broken step instead of stopping at the first.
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

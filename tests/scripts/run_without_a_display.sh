#!/usr/bin/env bash
# scripts/run without a graphical session stops at once, saying why in one line, before it
# installs, builds or lays out anything.
set -uo pipefail
source "$(dirname "$0")/sandbox.sh" "$1"
run_script
[ "$status" -ne 0 ] || fail "exit code 0"
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || fail "more than one line"
case "$output" in
  *"TREMOL is a desktop program and needs a graphical session"*) ;;
  *) fail "the line does not say what it needs" ;;
esac
echo "passed"

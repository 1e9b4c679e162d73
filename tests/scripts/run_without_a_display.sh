#!/usr/bin/env bash
# scripts/run without a graphical session stops at once, saying why in one line, before it
# installs, builds or lays out anything.
set -uo pipefail
scripts="$1"
suite="$(mktemp -d)/suite"
output=$(env -u DISPLAY -u WAYLAND_DISPLAY "$scripts/run" "$suite" 2>&1)
status=$?
fail() { echo "FAILED: $*"; echo "output: $output"; exit 1; }
[ "$status" -ne 0 ] || fail "exit code 0"
[ "$(printf '%s\n' "$output" | wc -l)" -eq 1 ] || fail "more than one line"
case "$output" in
  *"TREMOL is a desktop program and needs a graphical session"*) ;;
  *) fail "the line does not say what it needs" ;;
esac
[ ! -e "$suite" ] || fail "a suite was laid out"
rm -rf "$(dirname "$suite")"
echo "passed"

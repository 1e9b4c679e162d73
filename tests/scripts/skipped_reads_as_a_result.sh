#!/usr/bin/env bash
# scripts/skipped, fed with CTest logs made here, ends on a result: each skipped case once, on
# one line with its reason and without the trace GoogleTest adds, and a last line saying
# whether every test passed and how many cases skipped in each build, in the singular for one.
set -uo pipefail
skipped="$1/skipped"
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
trap 'exit 1' INT TERM HUP
fail() { echo "FAILED: $*"; echo "output:"; printf '%s\n' "$output"; exit 1; }

# A test's block as CTest logs it: name, "Passed" or "Failed", and its output on stdin.
block() {
  echo "1/9 Testing: $1"
  echo "1/9 Test: $1"
  echo "Output:"
  echo "----------------------------------------------------------"
  cat
  echo "<end of output>"
  echo "Test time =   0.10 sec"
  echo "----------------------------------------------------------"
  echo "Test $2."
  echo "\"$1\" end time: Dec 12 15:08 UTC"
}
# A case that skipped inside a scoped trace, its reason naming a temporary folder of the run.
fat_skip() {
  cat <<OUT
[ RUN      ] Setup.OnARealFat
/src/tests/setup/test_setup.cpp:751: Skipped
no FAT to mount: the mount failed on /tmp/$1/suite
Google Test trace:
/src/tests/setup/test_setup.cpp:743: the mount's user alone
[  SKIPPED ] Setup.OnARealFat (12 ms)
[ RUN      ] Setup.Other
[       OK ] Setup.Other (1 ms)
OUT
}
two_line_skip() {
  printf '%s\n' "[ RUN      ] Share.TwoUsers" "/src/tests/app/Share.cpp:40: Skipped" \
    "needs a second user id (two users on one suite):" "not run as root" "" \
    "[  SKIPPED ] Share.TwoUsers (0 ms)"
}
log() {   # build folder; the blocks on stdin; "cut" leaves out the end
  mkdir -p "$work/$1/Testing/Temporary"
  { echo "Start testing: Dec 12 15:08 UTC"; cat; [ "${2:-}" = cut ] || echo "End testing: Dec 12 15:09 UTC"; } \
    >"$work/$1/Testing/Temporary/LastTest.log"
}
run() { output=$("$skipped" "${@/#/$work/}" 2>&1); status=$?; last=$(printf '%s\n' "$output" | tail -n1); }

{ fat_skip a1 | block test_setup Passed; fat_skip b2 | block test_setup.de Passed
  two_line_skip | block test_app Passed; } | log build-test
fat_skip c3 | block test_setup Passed | log build-sanitize
{ echo "[  PASSED  ] 3 tests." | block test_calc Passed; echo "boom" | block test_calc.de Failed; } | log build-failed
echo "[  PASSED  ] 3 tests." | block test_calc Passed | log build-cut cut
echo "[  PASSED  ] 3 tests." | block test_calc Passed | log build-clean

run build-test build-sanitize
[ "$status" -eq 0 ] || fail "exit code $status for a run that passed"
expected="build-test: 2 test cases skipped (in either locale); CTest counted them as passed:
  Setup.OnARealFat: no FAT to mount: the mount failed on /tmp/a1/suite
  Share.TwoUsers: needs a second user id (two users on one suite): not run as root
build-sanitize: 1 test case skipped (in either locale); CTest counted it as passed:
  Setup.OnARealFat: no FAT to mount: the mount failed on /tmp/c3/suite
Result: every test passed (build-test, build-sanitize); 3 test cases skipped (2 in build-test, 1 in build-sanitize), named above; CTest counted them as passed."
[ "$output" = "$expected" ] || fail "not the result expected:
$expected"

# The last line for each kind of run: one case skipped, none, a test that failed, a run cut short.
results=(
  "build-sanitize|0|Result: every test passed (build-sanitize); 1 test case skipped in build-sanitize, named above; CTest counted it as passed."
  "build-clean|0|Result: every test passed (build-clean); no test case skipped."
  "build-failed|1|Result: NOT every test passed: 1 of 2 tests failed in build-failed (test_calc.de); no test case skipped."
  "build-cut|1|Result: NOT every test passed: the run in build-cut did not finish; no test case skipped."
  "build-none|1|Result: NOT every test passed: build-none has no test run to read; no test case skipped."
)
for case in "${results[@]}"; do
  IFS='|' read -r build code line <<<"$case"
  run "$build"
  [ "$status" -eq "$code" ] || fail "exit code $status, not $code ($build)"
  [ "$last" = "$line" ] || fail "the last line is not: $line"
done
echo "passed"

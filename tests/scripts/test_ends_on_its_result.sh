#!/usr/bin/env bash
# scripts/test, with stand-ins for the installer, the builds, CTest and the fuzzing, runs every
# pass whichever one fails, ends on the result line, and exits other than 0 where any failed;
# .ci/run passes its exit code on. Stopped by a signal during a pass, it ends that pass with
# everything it started and ends on the result line naming it.
set -uo pipefail
source "$(dirname "$0")/sandbox.sh" "$1"
mkdir "$sandbox/tree/.ci"
cp "$1/../.ci/run" "$sandbox/tree/.ci/run"
fails="$sandbox/fails"

# Stand-ins that record their call as a pass ("install-deps", "build build-test", "ctest
# build-test", "fuzz") and fail where the case names that pass in $fails. CTest's leaves a
# log of one test, passed or failed as the case says; "ctest-code" fails with a log where
# every test passed, "ctest-no-log" without a log. Where the case names "hang PASS", that
# pass starts a process, notes its own id and that one's in $hung, and waits; both ignore the
# signals that stop a run where the case names "ignoring".
hung="$sandbox/hung"
stand_in() {   # name, then the lines that set "pass" from its arguments
  { echo '#!/usr/bin/env bash'
    echo "$2"
    # A pass runs as it would in the foreground: SIGINT not ignored (a bash script could not trap it).
    echo '(( 0x$(sed -n "s/^SigIgn:\s*//p" /proc/$$/status) & 2 )) && pass+=" with SIGINT ignored"'
    echo "echo \"\$pass\" >>\"$calls\""
    echo "if grep -qxF \"hang \$pass\" \"$fails\"; then"
    echo "  ! grep -qx ignoring \"$fails\" || trap '' INT TERM HUP"
    echo '  sleep 50 &'
    echo "  echo \"\$\$ \$!\" >\"$hung.part\" && mv \"$hung.part\" \"$hung\""
    echo '  wait'
    echo 'fi'
    echo "grep -qxF \"\$pass\" \"$fails\" && failing=1 || failing=0"
    echo "${3:-}"
    echo '[ "$failing" -eq 0 ] || exit 8'
  } >"$1"
  chmod +x "$1"
}
stand_in "$sandbox/tree/scripts/install-deps" 'pass=install-deps'
stand_in "$sandbox/tree/scripts/fuzz" 'pass=fuzz'
stand_in "$sandbox/bin/cmake" \
  'pass=configure; [ "$1" != --build ] || pass="build $(basename "$2")"'
stand_in "$sandbox/bin/ctest" \
  'pass="ctest $(basename "$2")"' \
  'grep -qxF "ctest-no-log $(basename "$2")" "'"$fails"'" && exit 8
   mkdir -p "$2/Testing/Temporary"
   grep -qxF "ctest-code $(basename "$2")" "'"$fails"'" && failing=2
   printf "%s\n" "Start testing: Dec 12 15:08 UTC" "1/1 Testing: test_calc" \
     "Test $([ "$failing" -eq 1 ] && echo Failed || echo Passed)." "End testing: Dec 12 15:09 UTC" \
     >"$2/Testing/Temporary/LastTest.log"'

# Runs scripts/test (or .ci/run) in the sandbox with the passes given failing; sets output,
# status, the last line and the passes called (one line each, configuring left out).
run_test() {
  local script=$1
  shift
  printf '%s\n' "$@" >"$fails"
  : >"$calls"
  output=$(env HOME="$sandbox/home" PATH="$sandbox/bin:$PATH" "$sandbox/tree/$script" 2>&1 </dev/null)
  status=$?
  last=$(printf '%s\n' "$output" | tail -n1)
  passes=$(grep -vx configure "$calls" | paste -sd,)
}

every_pass="install-deps,build build-test,ctest build-test,build build-sanitize,ctest build-sanitize,fuzz"
# The passes failing | the passes run | the result line
cases=(
  "|$every_pass|Result: every test passed (build-test, build-sanitize); no test case skipped."
  "ctest build-test|$every_pass|Result: NOT every test passed: 1 of 1 tests failed in build-test (test_calc); no test case skipped."
  "ctest build-test,ctest build-sanitize,fuzz|$every_pass|Result: NOT every test passed: the fuzzing of the import failed; 1 of 1 tests failed in build-test (test_calc); 1 of 1 tests failed in build-sanitize (test_calc); no test case skipped."
  "ctest-code build-sanitize|$every_pass|Result: NOT every test passed: CTest ended on exit code 8 in build-sanitize; no test case skipped."
  "ctest-no-log build-test|$every_pass|Result: NOT every test passed: build-test has no test run to read; no test case skipped."
  "build build-test|install-deps,build build-test,build build-sanitize,ctest build-sanitize,fuzz|Result: NOT every test passed: the build in build-test failed; no test case skipped."
  "install-deps|install-deps|Result: NOT every test passed: installing the packages failed, nothing was built; no test case skipped."
)
for case in "${cases[@]}"; do
  IFS='|' read -r failing expected_passes expected_last <<<"$case"
  IFS=, read -ra failing <<<"$failing"
  rm -rf "$sandbox/tree/build-test" "$sandbox/tree/build-sanitize"
  # A log of an earlier run that passed is not read as this one's.
  for build in build-test build-sanitize; do
    mkdir -p "$sandbox/tree/$build/Testing/Temporary"
    printf '%s\n' "1/1 Testing: test_calc" "Test Passed." "End testing: Dec 12 15:09 UTC" \
      >"$sandbox/tree/$build/Testing/Temporary/LastTest.log"
  done
  run_test scripts/test "${failing[@]}"
  what="${failing[*]:-nothing} failing"
  [ "$passes" = "$expected_passes" ] || fail "$what: the passes run were $passes, not $expected_passes"
  [ "$last" = "$expected_last" ] || fail "$what: the last line is not: $expected_last"
  if [ ${#failing[@]} -eq 0 ]; then
    [ "$status" -eq 0 ] || fail "$what: exit code $status"
  else
    [ "$status" -ne 0 ] || fail "$what: exit code 0"
  fi
done

run_test .ci/run "ctest build-sanitize"
[ "$status" -ne 0 ] || fail ".ci/run: exit code 0 where a test failed"

# Whether a process runs (a zombie has ended).
runs() { local stat; stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1; stat=${stat##*) }; [ "${stat%% *}" != Z ]; }
# Waits up to 30 s for a condition (a command); fails the test, naming what, if it does not hold.
await() {   # what, then the command
  local what=$1 tenths=0
  shift
  until "$@"; do
    [ $((tenths += 1)) -le 300 ] || fail "$what within 30 s"
    sleep 0.1
  done
}
# The signal | the pass it comes during (and "ignoring") | the passes run | the result line
stops=(
  "TERM|ctest build-test,ignoring|install-deps,build build-test,ctest build-test|Result: NOT every test passed: stopped by SIGTERM during the tests in build-test; no test case skipped."
  "INT|build build-sanitize|install-deps,build build-test,ctest build-test,build build-sanitize|Result: NOT every test passed: stopped by SIGINT during the build in build-sanitize; no test case skipped."
  "HUP|fuzz|$every_pass|Result: NOT every test passed: stopped by SIGHUP during the fuzzing of the import; no test case skipped."
)
for case in "${stops[@]}"; do
  IFS='|' read -r signal hanging expected_passes expected_last <<<"$case"
  IFS=, read -r hanging ignoring <<<"$hanging"
  printf '%s\n' "hang $hanging" $ignoring >"$fails"
  : >"$calls"
  rm -f "$hung"
  # Started as a job of its own would be: SIGINT not ignored, as it is for a background job.
  env HOME="$sandbox/home" PATH="$sandbox/bin:$PATH" perl -e '$SIG{INT} = "DEFAULT"; exec { $ARGV[0] } @ARGV' \
    "$sandbox/tree/scripts/test" >"$sandbox/output" 2>&1 </dev/null &
  script=$!
  leftovers=("$script")
  await "$hanging did not start" test -s "$hung"
  read -ra started <"$hung"
  leftovers+=("${started[@]}")
  kill -"$signal" "$script"
  await "SIG$signal during $hanging: scripts/test did not end" eval '! runs "$script"'
  wait "$script"
  status=$?
  output=$(cat "$sandbox/output")
  last=$(tail -n1 "$sandbox/output")
  passes=$(grep -vx configure "$calls" | paste -sd,)
  for process in "${started[@]}"; do
    ! runs "$process" || fail "SIG$signal during $hanging: process $process of the pass still runs"
  done
  [ "$passes" = "$expected_passes" ] || fail "SIG$signal during $hanging: the passes run were $passes, not $expected_passes"
  [ "$last" = "$expected_last" ] || fail "SIG$signal during $hanging: the last line is not: $expected_last"
  ! grep -v '^build-[a-z]*: no test case skipped\.$' "$sandbox/output" | grep -qvxF "$expected_last" ||
    fail "SIG$signal during $hanging: more than the result was written"
  [ "$status" -eq $((128 + $(kill -l "$signal"))) ] || fail "SIG$signal during $hanging: exit code $status"
done
echo "passed"

#!/usr/bin/env bash
# tools/lib/gtest-verdict passes a test program only when every test it holds (and does not
# disable) ran and none failed. Each check of the verdict has a case below that fails when the
# check is taken out; the table in the verdict's history names them.
# Usage: test_gtest_verdict.sh VERDICT UNHELD_FIXTURE [runner...] FIXTURE
# (UNHELD_FIXTURE: the same program without the list of the tests it holds.)
set -uo pipefail
# The skip log is this test's to set: the run that started it may have set one of its own.
unset QUORVANE_SKIP_LOG
verdict=$(cd "$(dirname "$1")" && pwd)/$(basename "$1")
unheld=$2
shift 2
runner=("${@:1:$#-1}")
log=$(mktemp)
skips=$(mktemp)
flags=$(mktemp -d)
trap 'rm -rf "$log" "$skips" "$flags"' EXIT
bad=0
fail() { echo "FAIL: $*"; sed 's/^/  | /' "$log"; bad=1; }
# The verdict's refusal: its own line, which names what the program printed last.
refusal() {  # what-it-says last-line
  grep -E "^gtest-verdict: .*$1.*Its last line: .*$2" "$log" >/dev/null
}
# Every test of the fixture ran, once.
ran_all() {
  tr -d '\r' <"$log" | grep -qE '^\[==========\] 4 tests from 1 test suite ran\.' &&
    [ "$(tr -d '\r' <"$log" | grep -cE '^\[==========\] [0-9]+ tests? from')" -eq 1 ]
}

# A whole run: passes, and names its skipped test with its reason, also in the skip log.
: >"$skips"
QV_VERDICT_FIXTURE= QUORVANE_SKIP_LOG="$skips" bash "$verdict" "$@" >"$log" 2>&1 ||
  fail "a program whose tests passed (one skipped, one disabled) was refused"
grep -q "^gtest-verdict: skipped: Verdict.Skipped: skipped on purpose" "$log" ||
  fail "the skipped test is not named with its reason"
grep -q ": Verdict.Skipped: skipped on purpose$" "$skips" || fail "the skipped test is not in the skip log"

# The program's exit code is kept.
QV_VERDICT_FIXTURE=exit3 bash "$verdict" "$@" >"$log" 2>&1
rc=$?
[ "$rc" -eq 3 ] || fail "a program that ended with code 3 gave $rc"

# Ended in the middle of a test with code 0: the premature-exit file is left.
QV_VERDICT_FIXTURE=exit0 "$@" >"$log" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "the fixture ending in the middle should end with code 0, not $rc"
QV_VERDICT_FIXTURE=exit0 bash "$verdict" "$@" >"$log" 2>&1 &&
  fail "a program that ended in the middle of a test with code 0 passed"
refusal "did not run all its tests" "ending in the middle of a test" ||
  fail "the refusal does not say that the run did not end and what the program printed last"

# A repeated run: the first round's closing lines are no verdict on the second, which ends in the
# middle of a test with code 0.
QV_VERDICT_FIXTURE=exit0-round2 bash "$verdict" "$@" --gtest_repeat=2 >"$log" 2>&1 &&
  fail "a program that ended in the middle of its second round with code 0 passed"
refusal "did not run all its tests" "ending in the middle of a test" ||
  fail "the refusal of the repeated run does not say what the program printed last"

# A child GoogleTest program writes none of its parent's record: the parent, which ends in the
# middle of a test after its child's whole run, is refused.
QV_VERDICT_FIXTURE=child bash "$verdict" "$@" >"$log" 2>&1 &&
  fail "a program that ended in the middle of a test after its child's whole run passed"
refusal "did not run all its tests" "ending in the middle of a test" ||
  fail "the child's record was taken for its parent's"

# No result file: the program wrote its result elsewhere.
(cd "$flags" && bash "$verdict" "$@" --gtest_output=json:elsewhere.json >"$log" 2>&1) &&
  fail "a program that wrote no result file passed"
refusal "wrote no result file" "" || fail "the refusal does not say that no result file was written"

# No list of the tests it holds.
bash "$verdict" "${runner[@]}" "$unheld" >"$log" 2>&1 &&
  fail "a program that does not say which tests it holds passed"
refusal "wrote no list of the tests it holds" "" || fail "the refusal does not say the list is missing"

# A failure recorded, the program ending with code 0 from an exit handler.
QV_VERDICT_FIXTURE=fail-exit0 "$@" >"$log" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "the fixture failing and ending from its exit handler should end with code 0, not $rc"
QV_VERDICT_FIXTURE=fail-exit0 bash "$verdict" "$@" >"$log" 2>&1 &&
  fail "a program that recorded a failure and ended with code 0 passed"
refusal "records 1 failures" "" || fail "the refusal does not count the failure"

# A failed test, with its code.
QV_VERDICT_FIXTURE=fail bash "$verdict" "$@" >"$log" 2>&1 && fail "a program with a failed test passed"

# No test ran.
bash "$verdict" "$@" --gtest_filter=-* >"$log" 2>&1 && fail "a program that ran no test passed"
refusal "ran no test" "" || fail "the refusal does not say that no test ran"

# A selection among the program's arguments: a partial run is refused.
bash "$verdict" "$@" --gtest_filter=Verdict.First >"$log" 2>&1 &&
  fail "a program that ran 1 of its tests, chosen by an argument, passed"
refusal "ran 1 of the 4 tests it holds" "" || fail "the refusal does not say how many of its tests ran"

# The environment chooses nothing: a filter (GoogleTest's own variable or the test bridge's), a
# shard, a repeat, the disabled tests or any other GoogleTest variable from the shell that started
# the run leaves every test to run, once, as it is.
for env in "GTEST_FILTER=Verdict.First" "GTEST_FILTER=NoSuch.*" "TESTBRIDGE_TEST_ONLY=Verdict.First" \
  "GTEST_TOTAL_SHARDS=4 GTEST_SHARD_INDEX=3" "GTEST_REPEAT=2 QV_VERDICT_FIXTURE=exit0-round2" \
  "GTEST_ALSO_RUN_DISABLED_TESTS=1" "GTEST_FAIL_FAST=1 QV_VERDICT_FIXTURE=" \
  "GTEST_NOT_YET_INVENTED=1"; do
  env $env bash "$verdict" "$@" >"$log" 2>&1 || fail "with $env the verdict refused a program that passes"
  ran_all || fail "with $env the program did not run each of its tests once"
done

# A global environment's set-up that skips: no test ran, though the result file says each
# completed; every test is named skipped, with the environment's reason.
: >"$skips"
QV_VERDICT_FIXTURE=environment-skip QUORVANE_SKIP_LOG="$skips" bash "$verdict" "$@" >"$log" 2>&1 ||
  fail "a program whose environment skipped every test was refused"
for t in First Second Skipped Last; do
  grep -q "^gtest-verdict: skipped: Verdict.$t: no display for the whole program" "$log" ||
    fail "Verdict.$t is not named skipped by the environment"
done
[ "$(wc -l <"$skips")" -eq 4 ] || fail "the skip log does not hold the four tests the environment skipped"

[ $bad -eq 0 ] && echo "gtest-verdict: every case as expected"
exit $bad

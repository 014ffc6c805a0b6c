#!/usr/bin/env bash
# tools/lib/gtest-verdict passes a test program only when every test it registers ran and none
# failed: a program that ends in the middle of a test with code 0 (which its exit code alone would
# count as passed) fails with its last line, also after a repeated run's first closing lines; one
# that runs no test fails; GoogleTest's variables that choose, shard or repeat tests change
# nothing; a failed test fails; another exit code is kept; a skipped test passes and is named.
# Usage: test_gtest_verdict.sh VERDICT [runner...] FIXTURE
set -uo pipefail
# The skip log is this test's to set: the run that started it may have set one of its own.
unset QUORVANE_SKIP_LOG
verdict=$1
shift
log=$(mktemp)
skips=$(mktemp)
trap 'rm -f "$log" "$skips"' EXIT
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

: >"$skips"
QV_VERDICT_FIXTURE= QUORVANE_SKIP_LOG="$skips" bash "$verdict" "$@" >"$log" 2>&1 ||
  fail "a program whose tests passed (one skipped) was refused"
grep -q "^gtest-verdict: skipped: Verdict.Skipped" "$log" || fail "the skipped test is not named"
grep -q ": Verdict.Skipped$" "$skips" || fail "the skipped test is not in the skip log"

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

# No test at all.
bash "$verdict" "$@" --gtest_filter=-* >"$log" 2>&1 && fail "a program that ran no test passed"
refusal "ran no test" "" || fail "the refusal does not say that no test ran"

# The environment chooses nothing: a filter, a shard or a repeat from the shell that started the
# run leaves every test to run, once.
for env in "GTEST_FILTER=Verdict.First" "GTEST_FILTER=NoSuch.*" "GTEST_TOTAL_SHARDS=4 GTEST_SHARD_INDEX=3" \
  "GTEST_REPEAT=2 QV_VERDICT_FIXTURE=exit0-round2" "GTEST_ALSO_RUN_DISABLED_TESTS=1 GTEST_FAIL_FAST=1"; do
  env $env bash "$verdict" "$@" >"$log" 2>&1 || fail "with $env the verdict refused a program that passes"
  ran_all || fail "with $env the program did not run each of its tests once"
done

QV_VERDICT_FIXTURE=exit3 bash "$verdict" "$@" >"$log" 2>&1
rc=$?
[ "$rc" -ne 0 ] || fail "a program that ended with code 3 passed"
[ "$rc" -eq 3 ] || fail "a program that ended with code 3 gave $rc"

QV_VERDICT_FIXTURE=fail bash "$verdict" "$@" >"$log" 2>&1 && fail "a program with a failed test passed"

[ $bad -eq 0 ] && echo "gtest-verdict: every case as expected"
exit $bad

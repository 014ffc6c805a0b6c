#!/usr/bin/env bash
# tools/lib/gtest-verdict passes a test program only when it says that every test it holds ran and
# passed: a program that ends in the middle of a test with code 0 (which its exit code alone would
# count as passed) fails with its last line, a failed test fails, another exit code is kept, and a
# program that passes with a test skipped passes.
# Usage: test_gtest_verdict.sh VERDICT [runner...] FIXTURE
set -uo pipefail
verdict=$1
shift
log=$(mktemp)
trap 'rm -f "$log"' EXIT
bad=0
fail() { echo "FAIL: $*"; sed 's/^/  | /' "$log"; bad=1; }

QV_VERDICT_FIXTURE= bash "$verdict" "$@" >"$log" 2>&1 || fail "a program whose tests passed (one skipped) was refused"

QV_VERDICT_FIXTURE=exit0 "$@" >"$log" 2>&1
rc=$?
[ "$rc" -eq 0 ] || fail "the fixture ending in the middle should end with code 0, not $rc"
QV_VERDICT_FIXTURE=exit0 bash "$verdict" "$@" >"$log" 2>&1 && fail "a program that ended in the middle of a test with code 0 passed"
# Its last line is the program's, or (Wine under load) a line the loader added at its end.
grep -q "did not run all its tests. Its last line: " "$log" &&
  grep -q "ending in the middle of a test" "$log" ||
  fail "the refusal does not say what the program printed last"

QV_VERDICT_FIXTURE=exit3 bash "$verdict" "$@" >"$log" 2>&1
rc=$?
[ "$rc" -ne 0 ] || fail "a program that ended with code 3 passed"
[ "$rc" -eq 3 ] || fail "a program that ended with code 3 gave $rc"

QV_VERDICT_FIXTURE=fail bash "$verdict" "$@" >"$log" 2>&1 && fail "a program with a failed test passed"

[ $bad -eq 0 ] && echo "gtest-verdict: every case as expected"
exit $bad

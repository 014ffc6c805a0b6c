#!/usr/bin/env bash
# A fuzz target's replay passes only when it replayed something: a seed corpus that is missing or
# empty fails and is named; the real corpus passes, with or without a crash folder.
# Usage: test_fuzz_replay.sh REPLAY CORPUS
set -uo pipefail
replay=$1
corpus=$2
log=$(mktemp)
empty=$(mktemp -d)
trap 'rm -rf "$log" "$empty"' EXIT
bad=0
fail() { echo "FAIL: $*"; sed 's/^/  | /' "$log"; bad=1; }
for folder in "$empty/missing" "$empty"; do
  "$replay" "$folder" "$empty/no-crashes" >"$log" 2>&1 && fail "a replay of $folder passed"
  grep -qF "the seed corpus $folder" "$log" || fail "the replay of $folder does not name its folder"
done
"$replay" "$corpus" "$empty/no-crashes" >"$log" 2>&1 || fail "the replay of the real corpus failed"
[ $bad -eq 0 ] && echo "fuzz replay: every case as expected"
exit $bad

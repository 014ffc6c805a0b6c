#!/usr/bin/env bash
# A Windows program that waits until its threads have started, as every test program does at its
# end, and then ends the process at once, ends with code 0 run after run. Without the wait Wine
# killed such a program now and then in the middle of a thread's start (its loader died of
# SIGSEGV, code 139: about one run in ten of this program, one in a hundred of a short test
# program beside others). Sixty runs, four at a time, meet that fault with near certainty.
# Usage: test_thread_starts.sh runner... PROGRAM
set -uo pipefail
out=$(mktemp -d)
trap 'rm -rf "$out"' EXIT
for round in $(seq 1 15); do
  for k in 1 2 3 4; do
    ( "$@" >"$out/$round-$k.log" 2>&1; echo $? >"$out/$round-$k.rc" ) &
  done
  wait
done
bad=0
# Ended from another thread than the main one (which the loader never reports as started), the
# wait does not take the main thread for one still starting: it would wait its 10 s and end with
# code 3.
"$@" from-a-thread >"$out/from-a-thread.log" 2>&1
code=$?
if [ "$code" != 0 ]; then
  echo "FAIL: ended from a thread, the program gave code $code: $(tr '\n' ' ' <"$out/from-a-thread.log")"
  bad=1
fi
for rc in "$out"/*.rc; do
  code=$(cat "$rc")
  if [ "$code" != 0 ]; then
    echo "FAIL: a run ended with code $code: $(tail -n 3 "${rc%.rc}.log" | tr '\n' ' ')"
    bad=1
  fi
done
[ $bad -eq 0 ] && echo "thread starts: 60 runs, each ended with code 0"
exit $bad

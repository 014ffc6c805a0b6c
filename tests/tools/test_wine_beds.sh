#!/usr/bin/env bash
# Two Wine beds started at the same moment (the tests' and the benchmarks') each get an X server
# of their own, and stopping one leaves the other running; starting a running bed again (ctest's
# --repeat runs the set-up fixture again) finds it and leaves it working; a bed's desktop outlives
# the programs on it, so a test never starts while the desktop is going away.
# Usage: test_wine_beds.sh WINE_BED WORK_DIR ARCH
set -uo pipefail
bed=$1 work=$2 arch=$3
export QUORVANE_XVFB=1
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
mkdir -p "$work"
a="$work/a" b="$work/b"
cleanup() { "$bed" stop "$a" >/dev/null 2>&1; "$bed" stop "$b" >/dev/null 2>&1; }
trap cleanup EXIT
cleanup

"$bed" start "$a" "$arch" >"$work/a.log" 2>&1 & pa=$!
"$bed" start "$b" "$arch" >"$work/b.log" 2>&1 & pb=$!
wait $pa || fail "bed a did not start: $(cat "$work/a.log")"
wait $pb || fail "bed b did not start: $(cat "$work/b.log")"
da=$(sed -n 's/^DISPLAY=//p' "$a/bed.env" 2>/dev/null)
db=$(sed -n 's/^DISPLAY=//p' "$b/bed.env" 2>/dev/null)
[ -n "$da" ] && [ -n "$db" ] || fail "a bed has no display: a=[$da] b=[$db]"
[ "$da" != "$db" ] || fail "both beds run on display $da"

# The desktop's process of a bed, found by its prefix.
desktop_of() {
  local p
  for p in $(pgrep -f 'explorer.exe /desktop' 2>/dev/null); do
    tr '\0' '\n' <"/proc/$p/environ" 2>/dev/null | grep -qxF "WINEPREFIX=$1/prefix-$arch" && {
      echo "$p"; return 0; }
  done
}
ea=$(desktop_of "$a")
[ -n "$ea" ] || fail "bed a has no desktop"
# Wine ends a desktop about a second after the last program on it has ended.
"$bed" exec "$a" cmd /c exit 0 >/dev/null 2>&1
sleep 3
[ -n "$ea" ] && [ "$(desktop_of "$a")" = "$ea" ] || fail "bed a's desktop ended with its programs"

xa=$(sed -n 's/^BED_XVFB_PID=//p' "$a/bed.env" 2>/dev/null)
"$bed" start "$a" "$arch" >"$work/a2.log" 2>&1 || fail "a second start failed: $(cat "$work/a2.log")"
grep -q "already running" "$work/a2.log" || fail "a second start did not find the bed: $(cat "$work/a2.log")"
[ "$(desktop_of "$a")" = "$ea" ] || fail "a second start changed the desktop"
[ "$(sed -n 's/^DISPLAY=//p' "$a/bed.env")" = "$da" ] || fail "a second start changed the display"
[ -n "$xa" ] && kill -0 "$xa" 2>/dev/null || fail "a second start took the X server away"
"$bed" exec "$a" cmd /c exit 0 >/dev/null 2>&1 || fail "bed a runs no program after a second start"

"$bed" stop "$a" >/dev/null 2>&1
xb=$(sed -n 's/^BED_XVFB_PID=//p' "$b/bed.env" 2>/dev/null)
[ -n "$xb" ] && kill -0 "$xb" 2>/dev/null || fail "bed b's X server went with bed a"
"$bed" exec "$b" cmd /c exit 0 >/dev/null 2>&1 || fail "bed b runs no program after bed a stopped"

[ $failures -eq 0 ] && echo "two beds at once: displays $da and $db, each desktop kept while the bed runs, a second start keeps the first, the second outlives the first"
exit $((failures > 0))

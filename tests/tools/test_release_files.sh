#!/usr/bin/env bash
# The files users get, as the release preset leaves them: 32-bit PE files, stripped, importing
# only Windows' own libraries, the band library exporting its four entries under the names and
# ordinals its module definition gives.
# Usage: test_release_files.sh RELEASE_BUILD_DIR OBJDUMP DEF_FILE
set -uo pipefail
dir=$1 objdump=$2 def=$3
exe="$dir/app/Quorvane.exe"
dll="$dir/band/QuorvaneBand.dll"
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

# Windows' own libraries; anything else (a compiler runtime, a library of ours) would have to be
# shipped beside the files. The common controls and the common dialogs are Windows' own too, but
# loaded when first needed: imported, they would load at every start of the program and every
# logon's load of the band.
system_dlls=" advapi32 gdi32 kernel32 msimg32 msvcrt ole32 oleaut32 shell32 shlwapi user32 \
uxtheme version winmm "
loaded_when_needed=" comctl32 comdlg32 "

check_file() {  # file
  local f=$1 header dlls dll name
  [ -f "$f" ] || { fail "$f is missing (build it: cmake --preset release && cmake --build build/release)"; return; }
  header=$("$objdump" -f "$f" 2>&1)
  grep -q 'file format pei-i386' <<<"$header" || fail "$f is not a 32-bit PE file: $header"
  # A stripped file has no symbol table and no debugging sections.
  if "$objdump" -h "$f" | grep -qE '\.debug_'; then fail "$f keeps debugging sections"; fi
  grep -qE 'HAS_SYMS' <<<"$header" && fail "$f keeps its symbol table"
  dlls=$("$objdump" -p "$f" | sed -n 's/^[[:space:]]*DLL Name: //p')
  [ -n "$dlls" ] || fail "$f imports nothing (not read?)"
  while read -r dll; do
    [ -z "$dll" ] && continue
    name=$(tr '[:upper:]' '[:lower:]' <<<"${dll%.*}")
    if [[ "$loaded_when_needed" == *" $name "* ]]; then
      fail "$f imports $dll, which is loaded when first needed, not at every start"
    elif [[ "$system_dlls" != *" $name "* ]]; then
      fail "$f imports $dll, which Windows does not bring"
    fi
  done <<<"$dlls"
}

check_file "$exe"
check_file "$dll"

# Exports: name -> ordinal as the module definition states them, and nothing else.
if [ -f "$dll" ]; then
  expected=$(sed -nE 's/^[[:space:]]*([A-Za-z_]+)[[:space:]]+@([0-9]+).*/\1 \2/p' "$def" | sort)
  [ -n "$expected" ] || fail "no exports read from $def"
  dump=$("$objdump" -p "$dll")
  base=$(sed -nE 's/^Ordinal Base[[:space:]]+([0-9]+).*/\1/p' <<<"$dump")
  # The name table lists "[index] Name"; the ordinal is the index plus the base.
  actual=$(sed -n '/\[Ordinal\/Name Pointer\] Table/,/^$/p' <<<"$dump" |
    sed -nE 's/^[[:space:]]*\[[[:space:]]*([0-9]+)\][[:space:]]+([A-Za-z_]+).*/\2 \1/p' |
    while read -r n i; do echo "$n $((i + ${base:-0}))"; done | sort)
  [ "$expected" = "$actual" ] || fail "exports differ from $def: expected [$expected], found [$actual]"
fi

# Sizes: the band is loaded into the shell's own process at every logon and the program starts
# with Windows, so both stay small (bytes; 1 MB = 1,000,000 bytes).
size_check() {  # file limit
  local f=$1 limit=$2 size
  [ -f "$f" ] || return
  size=$(stat -c %s "$f")
  echo "release files: $(basename "$f") $size bytes (at most $limit)"
  [ "$size" -le "$limit" ] || fail "$f is $size bytes, above $limit"
}
size_check "$exe" 2000000
size_check "$dll" 1000000

[ $failures -eq 0 ] && echo "release files: PE32, stripped, system imports only, exports as $def"
exit $((failures > 0))

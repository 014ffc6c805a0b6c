#!/usr/bin/env bash
# The release-files check against files that import what must load only when first needed: a
# program that calls the file dialog directly and a library that calls the common controls
# directly, each linked with the library by hand (the project's own link line no longer offers
# either). The check must refuse both, naming the file and the import, and must not refuse the
# same files built without those calls.
# Usage: test_release_files_refuse.sh CXX OBJDUMP RELEASE_CHECK DEF_FILE
set -uo pipefail
cxx=$1 objdump=$2 check=$3 def=$4
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }

cat >"$work/exe.cpp" <<'EOF'
#include <windows.h>
#include <commdlg.h>
int WINAPI WinMain(HINSTANCE, HINSTANCE, LPSTR, int) {
#ifdef DIRECT_CALL
    OPENFILENAMEA params{};
    params.lStructSize = sizeof params;
    return GetOpenFileNameA(&params);
#else
    return MessageBeep(0) ? 0 : 1;
#endif
}
EOF
cat >"$work/dll.cpp" <<'EOF'
#include <windows.h>
#include <commctrl.h>
extern "C" __declspec(dllexport) HRESULT __stdcall DllCanUnloadNow() {
#ifdef DIRECT_CALL
    InitCommonControls();
#endif
    return S_FALSE;
}
EOF

build() {  # dir flags...
  local dir=$1; shift
  mkdir -p "$dir/app" "$dir/band"
  "$cxx" -O1 -s -static -mwindows "$@" "$work/exe.cpp" -o "$dir/app/Quorvane.exe" -lcomdlg32 ||
    { fail "could not build the test program"; return 1; }
  "$cxx" -O1 -s -static -shared "$@" "$work/dll.cpp" -o "$dir/band/QuorvaneBand.dll" -lcomctl32 ||
    { fail "could not build the test library"; return 1; }
}

if build "$work/direct" -DDIRECT_CALL; then
  out=$(bash "$check" "$work/direct" "$objdump" "$def" 2>&1)
  rc=$?
  [ $rc -ne 0 ] || fail "the check passed files that import the dialogs and the common controls"
  grep -qiE 'Quorvane\.exe imports comdlg32\.dll, which is loaded when first needed' <<<"$out" ||
    fail "the program's import of comdlg32 was not named: $out"
  grep -qiE 'QuorvaneBand\.dll imports comctl32\.dll, which is loaded when first needed' <<<"$out" ||
    fail "the library's import of comctl32 was not named: $out"
fi

# Without the calls the linker drops both libraries, and the check names no import (it still
# refuses these files for their exports and sizes, which are not the real ones).
if build "$work/plain"; then
  out=$(bash "$check" "$work/plain" "$objdump" "$def" 2>&1)
  if grep -qiE 'imports (comdlg32|comctl32)' <<<"$out"; then
    fail "files without the calls were refused for an import: $out"
  fi
fi

[ $failures -eq 0 ] && echo "release files check: refuses a direct import of the dialogs or the common controls"
exit $((failures > 0))

# Test, benchmark and fuzz-target registration shared by every folder.
#
# Windows test executables run through the Wine bed (tools/wine-bed): a ctest fixture starts Xvfb
# when there is no display, a persistent wineserver and the virtual desktop "shell", and stops
# them after the last test that needs them.

if(QUORVANE_BUILD_TESTS)
  enable_testing()
endif()

set(QUORVANE_WINE_STATE "${CMAKE_BINARY_DIR}/wine")
if(WIN32)
  # Test executables and the deliverables link resource scripts (bitmaps, icons, manifests).
  enable_language(RC)
  # Must be set before any executable target exists: targets copy it when they are created.
  set(CMAKE_CROSSCOMPILING_EMULATOR "${PROJECT_SOURCE_DIR}/tools/wine-bed;exec;${QUORVANE_WINE_STATE}")
endif()

# A Windows test that is not GLOBAL runs beside others, so it must leave alone what one wineserver
# and one X display share: the mouse, the keyboard, the foreground, captures and menu loops, and
# what the screen shows. The registration refuses one whose sources use any of them: the real-input
# helpers (tests/fixtures/MouseInput_win.h, the send-keys helpers SendKeys and TypeText, the
# controls tests' PressChord and ShowForm, which brings its form to the front), the system's input
# and foreground calls, and reads of a window's pixels from the screen (a window's device context,
# GetDC with a window or GetWindowDC, or the e2e tests' ScreenPixel). GetDC(nullptr) only makes
# memory DCs compatible with the screen in the tests that are not GLOBAL. What no name in a test's
# own files shows (a shared helper, a screen DC read, a window shown without activation or from
# another thread) the guard linked into such a test catches as it happens
# (tests/fixtures/SharedScreenGuard_win.cpp).
function(_quorvane_check_shared_state name sources)
  set(patterns
    "MouseInput_win\\.h" "[^A-Za-z_]SendKeys\\(" "[^A-Za-z_]TypeText\\(" "[^A-Za-z_]PressChord\\("
    "[^A-Za-z_]ShowForm\\(" "[^A-Za-z_]SendInput[^A-Za-z_]" "[^A-Za-z_]mouse_event[^A-Za-z_]"
    "[^A-Za-z_]keybd_event[^A-Za-z_]" "[^A-Za-z_]SetCursorPos[^A-Za-z_]"
    "[^A-Za-z_]SetForegroundWindow[^A-Za-z_]" "[^A-Za-z_]TrackPopupMenu(Ex)?[^A-Za-z_]"
    "[^A-Za-z_]SetCapture[^A-Za-z_]" "[^A-Za-z_]GetWindowDC\\(" "[^A-Za-z_]GetDCEx\\("
    "[^A-Za-z_]ScreenPixel\\(")
  foreach(source ${sources})
    if(NOT source MATCHES "\\.(cpp|h)$")
      continue()
    endif()
    if(NOT IS_ABSOLUTE ${source})
      set(source ${CMAKE_CURRENT_SOURCE_DIR}/${source})
    endif()
    file(READ ${source} text)
    set(found)
    foreach(pattern ${patterns})
      if(text MATCHES "${pattern}")
        string(REGEX REPLACE "^\\[\\^A-Za-z_\\]" "" shown "${pattern}")
        string(REGEX REPLACE "\\[\\^A-Za-z_\\]$" "" shown "${shown}")
        string(REPLACE "\\" "" shown "${shown}")
        list(APPEND found "${shown}")
      endif()
    endforeach()
    string(REGEX MATCHALL "[^A-Za-z_]GetDC\\([^)]*\\)" calls "${text}")
    foreach(call ${calls})
      if(NOT call MATCHES "GetDC\\((nullptr|NULL|0)\\)$")
        list(APPEND found "GetDC with a window")
      endif()
    endforeach()
    if(found)
      list(REMOVE_DUPLICATES found)
      string(REPLACE ";" ", " found "${found}")
      message(FATAL_ERROR "test ${name}: ${source} uses the real mouse, keyboard, foreground or "
        "screen (${found}) but is not GLOBAL: name it *_global_win.cpp (or pass GLOBAL), so that "
        "it holds the wine_global lock")
    endif()
  endforeach()
endfunction()

# quorvane_add_gtest_run(TEST_NAME TARGET [ARGS...])
# A ctest entry that runs a GoogleTest program and passes only when the program says that every
# test it holds ran and passed (tools/lib/gtest-verdict), not merely on its exit code; Windows
# programs run through the Wine bed (and a cross build's programs through its emulator).
function(quorvane_add_gtest_run test target)
  set(runner ${CMAKE_CROSSCOMPILING_EMULATOR})
  add_test(NAME ${test}
    COMMAND bash ${PROJECT_SOURCE_DIR}/tools/lib/gtest-verdict ${runner} $<TARGET_FILE:${target}>
            ${ARGN})
endfunction()

# quorvane_add_test(NAME n SOURCES f... LIBS l... LABELS a...
#                   [WINDOWS_ONLY] [GLOBAL] [E2E] [NO_MAIN] [TIMEOUT s] [ARGS a...])
# One GoogleTest executable and one ctest entry. GLOBAL tests touch state that one wineserver shares
# (hot keys, all top-level windows, the settings key) and never run concurrently with each other.
function(quorvane_add_test)
  cmake_parse_arguments(T "WINDOWS_ONLY;GLOBAL;E2E;NO_MAIN" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS;ARGS" ${ARGN})
  if(NOT QUORVANE_BUILD_TESTS)
    return()
  endif()
  if(T_WINDOWS_ONLY AND NOT WIN32)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  if(T_NO_MAIN)
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gmock ${T_LIBS})
  else()
    target_link_libraries(${T_NAME} PRIVATE GTest::gtest GTest::gmock GTest::gtest_main ${T_LIBS})
  endif()
  # The list of the tests it holds, for the verdict: its result file names only what was chosen.
  target_sources(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fixtures/HeldTests.cpp)
  if(WIN32)
    # Tests may call the common controls directly; the program's own code loads them when first
    # needed, and links them no more.
    target_link_libraries(${T_NAME} PRIVATE comctl32)
    # The program ends only once its threads have started: Wine can die ending one that is still
    # starting, and the program would fail after its last test passed.
    target_sources(${T_NAME} PRIVATE ${PROJECT_SOURCE_DIR}/tests/fixtures/ThreadStarts_win.cpp)
  endif()
  quorvane_add_gtest_run(${T_NAME} ${T_NAME} ${T_ARGS})
  set(labels ${T_LABELS})
  if(WIN32)
    list(APPEND labels windows)
    set_property(TEST ${T_NAME} APPEND PROPERTY FIXTURES_REQUIRED wine_bed)
    # Whether it shares the screen is the registration's to say, not the test's: one that does
    # links a guard that fails it when it touches the input, the screen or the foreground.
    if(T_GLOBAL)
      target_compile_definitions(${T_NAME} PRIVATE QUORVANE_TEST_GLOBAL=1)
      set_property(TEST ${T_NAME} APPEND PROPERTY RESOURCE_LOCK wine_global)
    else()
      target_compile_definitions(${T_NAME} PRIVATE QUORVANE_TEST_GLOBAL=0)
      target_sources(${T_NAME}
        PRIVATE ${PROJECT_SOURCE_DIR}/tests/fixtures/SharedScreenGuard_win.cpp)
      _quorvane_check_shared_state(${T_NAME} "${T_SOURCES}")
      # The programs such a test starts read it too: the window farm shows no window for it and
      # the key sender sends no key.
      set_property(TEST ${T_NAME} APPEND PROPERTY ENVIRONMENT QUORVANE_SHARED_SCREEN=1)
    endif()
  else()
    list(APPEND labels host)
  endif()
  if(T_E2E)
    list(APPEND labels e2e)
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES LABELS "${labels}" TIMEOUT ${T_TIMEOUT}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR})
endfunction()

# quorvane_glob_tests(AREA label PREFIX p [PORTABLE_LIBS l...] [WINDOWS_LIBS l...] [JPEG_LIBS l...])
# Every test_*.cpp in the current folder is a test of its own: *_win.cpp ones are Windows only and
# link WINDOWS_LIBS, the others are portable and link PORTABLE_LIBS; a name containing "_global"
# makes it GLOBAL, one containing "_e2e" adds the e2e label; test_jpeg* files also link JPEG_LIBS.
# A resource script of the same stem (test_x_win.rc beside test_x_win.cpp) is linked into that test;
# file names in it are relative to the top of the tree.
function(quorvane_glob_tests)
  cmake_parse_arguments(G "" "AREA;PREFIX" "PORTABLE_LIBS;WINDOWS_LIBS;JPEG_LIBS" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB scripts CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.rc)
  foreach(file ${files})
    get_filename_component(stem ${file} NAME_WE)
    string(REGEX REPLACE "^test_" "" stem ${stem})
    set(flags)
    set(libs)
    if(stem MATCHES "_win$")
      list(APPEND flags WINDOWS_ONLY)
      set(candidates ${G_WINDOWS_LIBS})
    else()
      set(candidates ${G_PORTABLE_LIBS})
    endif()
    if(stem MATCHES "^jpeg")
      list(APPEND candidates ${G_JPEG_LIBS})
    endif()
    foreach(lib ${candidates})
      if(TARGET ${lib})
        list(APPEND libs ${lib})
      endif()
    endforeach()
    if(stem MATCHES "_global")
      list(APPEND flags GLOBAL)
    endif()
    if(stem MATCHES "_e2e")
      list(APPEND flags E2E)
    endif()
    set(sources ${file})
    string(REGEX REPLACE "\\.cpp$" ".rc" script ${file})
    if(WIN32 AND script IN_LIST scripts)
      list(APPEND sources ${script})
      _quorvane_resource_depends(${script})
    endif()
    quorvane_add_test(NAME ${G_PREFIX}_${stem} SOURCES ${sources} LIBS ${libs} LABELS ${G_AREA} ${flags})
  endforeach()
endfunction()

# windres reports the headers a script includes, not the files it names (bitmaps, icons, manifests):
# the names in quotes that are files of the tree become dependencies, so changing one rebuilds the
# resources.
function(_quorvane_resource_depends script)
  file(STRINGS ${script} lines REGEX "\"[^\"]+\"")
  set(depends)
  foreach(line ${lines})
    string(REGEX MATCHALL "\"[^\"]+\"" names "${line}")
    foreach(name ${names})
      string(REPLACE "\"" "" name ${name})
      if(EXISTS ${PROJECT_SOURCE_DIR}/${name})
        list(APPEND depends ${PROJECT_SOURCE_DIR}/${name})
      endif()
    endforeach()
  endforeach()
  set_source_files_properties(${script} PROPERTIES OBJECT_DEPENDS "${depends}")
  # A file newly named in the script is read at the next configuration.
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${script})
endfunction()

# quorvane_glob_library(NAME n PORTABLE_NAME p [LIBS l...] [WINDOWS_LIBS l...] [DIR d])
# Files without "_win" in their name are portable and form library PORTABLE_NAME (built by every
# preset); *_win.cpp files form library NAME on Windows, which links the portable one, and
# *_posix.cpp files (their native twins) join the portable library on native builds only. When NAME and
# PORTABLE_NAME are equal, one library holds both kinds. A library without sources is an INTERFACE
# target so that its users link regardless.
function(quorvane_glob_library)
  cmake_parse_arguments(L "" "NAME;PORTABLE_NAME;DIR" "LIBS;WINDOWS_LIBS" ${ARGN})
  if(NOT L_DIR)
    set(L_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB all CONFIGURE_DEPENDS ${L_DIR}/*.cpp ${L_DIR}/*.c)
  set(portable)
  set(windows)
  foreach(f ${all})
    if(f MATCHES "_win\\.(cpp|c)$")
      list(APPEND windows ${f})
    elseif(f MATCHES "_posix\\.(cpp|c)$")
      # The POSIX twin of a *_win.cpp backend: native builds only.
      if(NOT WIN32)
        list(APPEND portable ${f})
      endif()
    else()
      list(APPEND portable ${f})
    endif()
  endforeach()
  if(L_NAME STREQUAL L_PORTABLE_NAME)
    if(WIN32)
      list(APPEND portable ${windows})
    endif()
    _quorvane_library(${L_NAME} "${portable}" "${L_LIBS}")
    if(WIN32 AND L_WINDOWS_LIBS)
      _quorvane_link(${L_NAME} "${L_WINDOWS_LIBS}")
    endif()
  else()
    _quorvane_library(${L_PORTABLE_NAME} "${portable}" "${L_LIBS}")
    if(WIN32)
      _quorvane_library(${L_NAME} "${windows}" "${L_PORTABLE_NAME};${L_LIBS};${L_WINDOWS_LIBS}")
    endif()
  endif()
endfunction()

function(_quorvane_library name sources libs)
  if(sources)
    add_library(${name} STATIC ${sources})
  else()
    add_library(${name} INTERFACE)
  endif()
  _quorvane_link(${name} "${libs}")
endfunction()

function(_quorvane_link name libs)
  get_target_property(type ${name} TYPE)
  if(type STREQUAL "INTERFACE_LIBRARY")
    target_link_libraries(${name} INTERFACE ${libs})
  else()
    target_link_libraries(${name} PUBLIC ${libs})
  endif()
endfunction()

# quorvane_add_bench(NAME n SOURCES f... LIBS l... [TIMES f...])
# A benchmark executable bench_<n>, built only on demand (tools/bench n). It prints one line per
# figure: "<n>: key=value ...". TIMES names the sources (from the top of the tree) whose speed it
# times on a user's path: configuring fails while one of them is not in the hot set.
function(quorvane_add_bench)
  cmake_parse_arguments(B "WINDOWS_ONLY" "NAME" "SOURCES;LIBS;TIMES" ${ARGN})
  if(QUORVANE_TARGET STREQUAL "fuzz" OR (B_WINDOWS_ONLY AND NOT WIN32))
    return()
  endif()
  add_executable(bench_${B_NAME} EXCLUDE_FROM_ALL ${B_SOURCES})
  target_link_libraries(bench_${B_NAME} PRIVATE ${B_LIBS})
  # The sources it times on a user's path, which must stay in the hot set.
  if(B_TIMES)
    quorvane_bench_times(${B_NAME} ${B_TIMES})
  endif()
endfunction()

# quorvane_add_fuzzer(NAME n SOURCES f... LIBS l... CORPUS dir [CRASHES dir])
# The fuzz preset builds the libFuzzer executable fuzz_<n> (tools/fuzz n seconds). The host preset
# replays the seed corpus and every saved crash reproducer as an ordinary test.
function(quorvane_add_fuzzer)
  cmake_parse_arguments(F "" "NAME;CORPUS;CRASHES" "SOURCES;LIBS" ${ARGN})
  if(NOT F_CRASHES)
    set(F_CRASHES ${CMAKE_CURRENT_SOURCE_DIR}/crashes)
  endif()
  if(QUORVANE_TARGET STREQUAL "fuzz")
    add_executable(fuzz_${F_NAME} ${F_SOURCES})
    target_link_libraries(fuzz_${F_NAME} PRIVATE ${F_LIBS})
    target_link_options(fuzz_${F_NAME} PRIVATE -fsanitize=fuzzer)
  elseif(QUORVANE_TARGET STREQUAL "host")
    add_executable(fuzz_${F_NAME}_replay ${F_SOURCES} ${PROJECT_SOURCE_DIR}/cmake/fuzz_replay_main.cpp)
    target_link_libraries(fuzz_${F_NAME}_replay PRIVATE ${F_LIBS})
    add_test(NAME fuzz_${F_NAME}_replay COMMAND fuzz_${F_NAME}_replay ${F_CORPUS} ${F_CRASHES})
    get_filename_component(area ${CMAKE_CURRENT_SOURCE_DIR} NAME)
    set_tests_properties(fuzz_${F_NAME}_replay PROPERTIES LABELS "host;fuzz" TIMEOUT 300)
  endif()
endfunction()

# Adds every folder below the current one that has a CMakeLists.txt, in name order.
macro(quorvane_add_subdirectories)
  file(GLOB _quorvane_subdirs LIST_DIRECTORIES true ${CMAKE_CURRENT_SOURCE_DIR}/*)
  foreach(_quorvane_dir ${_quorvane_subdirs})
    if(IS_DIRECTORY ${_quorvane_dir} AND EXISTS ${_quorvane_dir}/CMakeLists.txt)
      add_subdirectory(${_quorvane_dir})
    endif()
  endforeach()
endmacro()

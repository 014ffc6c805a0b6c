# Compiler settings per build kind. The Windows flags that must reach every object (SSE2 arithmetic,
# stack realignment, static runtime) live in the toolchain file.
add_compile_options(-Wall -Wextra -Werror=return-type)

if(QUORVANE_TARGET STREQUAL "windows")
  if(NOT WIN32)
    message(FATAL_ERROR "the windows preset needs cmake/toolchain-i686-mingw.cmake")
  endif()
  # Only the 8-bit ("A") API; Vista-level declarations (IsHungAppWindow, themes, TaskDialog-free).
  add_compile_definitions(_WIN32_WINNT=0x0600 WINVER=0x0600 _WIN32_IE=0x0600 NOMINMAX STRICT)
  # Every program and library links the system libraries it names, and by default only those
  # every start needs: the common dialogs (which -mwindows adds) and the print spooler are left
  # off, so a direct call into either fails to link instead of loading the library at every start
  # of the program and every logon's load of the band. The dialogs are looked up when first
  # needed (framework/controls/FileDialogs_win.cpp), as the common controls are.
  set(CMAKE_C_STANDARD_LIBRARIES "-lkernel32 -luser32 -lgdi32 -lshell32 -lole32 -loleaut32 -luuid -ladvapi32")
  set(CMAKE_CXX_STANDARD_LIBRARIES "${CMAKE_C_STANDARD_LIBRARIES}")
  set(CMAKE_C_CREATE_WIN32_EXE "-Wl,--subsystem,windows")
  set(CMAKE_CXX_CREATE_WIN32_EXE "-Wl,--subsystem,windows")
  # Optimised Windows builds (the files users get and the benchmarks): every function and data
  # item in a section of its own, so that the linker drops what nothing uses, and code optimised
  # for size; the hot paths (see quorvane_keep_speed) keep their speed.
  if(CMAKE_BUILD_TYPE STREQUAL "Release")
    add_compile_options(-ffunction-sections -fdata-sections)
    # Unwind tables only where an exception can pass (not for every instruction), in the 32-bit
    # build. 64-bit Windows unwinds every frame through its tables: without them the compiler
    # falls back to set-jump exceptions, which the runtime does not have, and nothing that throws
    # links.
    if(CMAKE_SIZEOF_VOID_P EQUAL 4)
      add_compile_options(-fno-asynchronous-unwind-tables)
    endif()
    add_link_options(-Wl,--gc-sections)
    set(CMAKE_C_FLAGS_RELEASE "-Os -DNDEBUG")
    set(CMAKE_CXX_FLAGS_RELEASE "-Os -DNDEBUG")
  endif()
  # The files users get: the deliverables alone, optimised and stripped of their symbols.
  option(QUORVANE_RELEASE "build only the deliverables, stripped" OFF)
  if(QUORVANE_RELEASE)
    add_link_options(-s)
    set(QUORVANE_BUILD_TESTS OFF)
  else()
    set(QUORVANE_BUILD_TESTS ON)
  endif()
elseif(QUORVANE_TARGET STREQUAL "host")
  # Off only for the native benchmark build (bench-host), whose figures sanitizers would distort.
  option(QUORVANE_SANITIZE "build the native code with ASan and UBSan" ON)
  if(QUORVANE_SANITIZE)
    set(sanitizers -fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
    add_compile_options(${sanitizers})
    add_link_options(${sanitizers})
  endif()
  set(QUORVANE_BUILD_TESTS ON)
elseif(QUORVANE_TARGET STREQUAL "fuzz")
  if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
    message(FATAL_ERROR "the fuzz preset needs clang")
  endif()
  set(sanitizers -fsanitize=address,undefined,fuzzer-no-link -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_compile_options(${sanitizers})
  add_link_options(-fsanitize=address,undefined)
  set(QUORVANE_BUILD_TESTS OFF)
else()
  message(FATAL_ERROR "QUORVANE_TARGET must be windows, host or fuzz")
endif()

# Benchmarks are built on demand (tools/bench), never by the default target.
option(QUORVANE_BUILD_BENCH "configure benchmark targets" ON)

if(WIN32 AND CMAKE_SIZEOF_VOID_P EQUAL 4 AND CMAKE_HOST_UNIX)
  execute_process(COMMAND /usr/lib/wine/wine --version RESULT_VARIABLE wine32_rc OUTPUT_QUIET ERROR_QUIET)
  if(NOT wine32_rc EQUAL 0)
    message(STATUS "This machine cannot run 32-bit programs: the 32-bit build is built here, and its "
                   "tests run from the windows64 preset (the same sources, 64-bit, under wine64).")
  endif()
endif()

# The code whose speed the user feels (the pixel rows, blending and resampling, the bitmap's
# whole-picture operations, the repaint optimiser, the GIF coder, the switch, the glyph drawer,
# the desktop tree and the band's window list): in the optimised Windows builds, where the rest
# is optimised for size, these sources are optimised for speed at QUORVANE_HOT_LEVEL. A build
# optimised for speed throughout (the native benchmark build) keeps its own level: marking a
# source hot never lowers it. quorvane_keep_speed(TARGET t SOURCES regex): the target's sources
# whose file names match; each is recorded in the hot set.
set(QUORVANE_HOT_LEVEL "-O2" CACHE STRING
    "optimisation of the hot sources in the size-optimised Windows builds")
function(quorvane_keep_speed)
  cmake_parse_arguments(K "" "TARGET;SOURCES" "" ${ARGN})
  if(NOT TARGET ${K_TARGET})
    return()
  endif()
  get_target_property(sources ${K_TARGET} SOURCES)
  get_target_property(dir ${K_TARGET} SOURCE_DIR)
  set(hot)
  foreach(f ${sources})
    get_filename_component(name ${f} NAME)
    if(name MATCHES "${K_SOURCES}")
      list(APPEND hot ${f})
      get_filename_component(path ${f} ABSOLUTE BASE_DIR ${dir})
      set_property(GLOBAL APPEND PROPERTY QUORVANE_HOT_SOURCES ${path})
    endif()
  endforeach()
  if(hot AND QUORVANE_TARGET STREQUAL "windows")
    set_property(SOURCE ${hot} DIRECTORY ${dir} APPEND PROPERTY
      COMPILE_OPTIONS "$<$<CONFIG:Release>:${QUORVANE_HOT_LEVEL}>")
  endif()
endfunction()

# quorvane_bench_times(NAME file...): the sources (paths from the top of the tree) whose speed a
# benchmark times on a user's path. quorvane_check_bench_times, once every folder is in, refuses
# a configuration in which one of them is not in the hot set, so that none leaves it unnoticed.
function(quorvane_bench_times name)
  foreach(f ${ARGN})
    set_property(GLOBAL APPEND PROPERTY QUORVANE_BENCH_TIMES "${name}|${PROJECT_SOURCE_DIR}/${f}")
  endforeach()
endfunction()

# The sources (absolute paths) the targets of `dir` and the folders below it build.
function(_quorvane_built_sources dir out)
  set(all)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(t ${targets})
    get_target_property(type ${t} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      continue()
    endif()
    get_target_property(sources ${t} SOURCES)
    get_target_property(sdir ${t} SOURCE_DIR)
    foreach(f ${sources})
      if(NOT f MATCHES "^\\$<")
        get_filename_component(path ${f} ABSOLUTE BASE_DIR ${sdir})
        list(APPEND all ${path})
      endif()
    endforeach()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(sub ${subdirs})
    _quorvane_built_sources(${sub} below)
    list(APPEND all ${below})
  endforeach()
  set(${out} ${all} PARENT_SCOPE)
endfunction()

function(quorvane_check_bench_times)
  get_property(hot GLOBAL PROPERTY QUORVANE_HOT_SOURCES)
  get_property(timed GLOBAL PROPERTY QUORVANE_BENCH_TIMES)
  # A timed source no target of this configuration builds (the SSE2 and AVX2 forms on a processor
  # other than x86) times nothing here.
  _quorvane_built_sources(${PROJECT_SOURCE_DIR} built)
  foreach(entry ${timed})
    string(REPLACE "|" ";" parts "${entry}")
    list(GET parts 0 bench)
    list(GET parts 1 file)
    if(NOT EXISTS ${file})
      message(FATAL_ERROR "benchmark ${bench} names ${file}, which does not exist")
    endif()
    if(NOT file IN_LIST built)
      continue()
    endif()
    if(NOT file IN_LIST hot)
      message(FATAL_ERROR "benchmark ${bench} times ${file}, which is not in the hot set "
                          "(quorvane_keep_speed in CMakeLists.txt): it would be built for size")
    endif()
  endforeach()
endfunction()

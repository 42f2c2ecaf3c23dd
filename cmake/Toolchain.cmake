# Compiler launcher, warnings and sanitizers shared by every target.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  # The precompiled headers below are cached as well: ccache then checks a
  # header by its contents, not by its times or the macros around it.
  set(launcher env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime
               ${CCACHE_PROGRAM})
  set(CMAKE_C_COMPILER_LAUNCHER ${launcher})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${launcher})
endif()

# The gold linker, part of binutils, links the large sanitized programs in
# half the wall time (a quarter less CPU) of the default one, and lld, where
# it is installed, the sanitized build's programs in half the CPU of gold.
# lld links with one thread: its threads took a third more CPU, and the
# build runs its links beside compiles.
include(CheckLinkerFlag)
check_linker_flag(CXX -fuse-ld=gold ZORV_HAS_GOLD)
check_linker_flag(CXX -fuse-ld=lld ZORV_HAS_LLD)
if(ZORV_SANITIZE AND ZORV_HAS_LLD)
  add_link_options(-fuse-ld=lld -Wl,--threads=1)
elseif(ZORV_HAS_GOLD)
  add_link_options(-fuse-ld=gold)
endif()

add_compile_options(-Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports overlapping or oversized copies inside the standard string
  # and algorithm templates at -O2 and above that cannot happen (known false
  # positives); they stay warnings elsewhere.
  add_compile_options(-Wno-restrict -Wno-stringop-overflow)
endif()

if(ZORV_SANITIZE)
  # Line tables only (-g1): the sanitizers' reports and a debugger's
  # backtraces keep their files and lines, and the build skips the bulk of
  # the debug information (the variables), a seventh of its compile time and
  # a third of the objects' size.
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -O1 -g1)
  add_link_options(-fsanitize=address,undefined)
  # The checked programs are large: linked position-dependent, they start
  # without the dynamic loader relocating some 600,000 pointers, which was
  # a third of a test program's start.
  add_link_options($<$<STREQUAL:$<TARGET_PROPERTY:TYPE>,EXECUTABLE>:-no-pie>)
  add_compile_definitions(ZORV_SANITIZED=1)
endif()

# With the fuzz targets in the build the areas are compiled for libFuzzer,
# and the targets link the fuzzer's driver themselves. Only the code a fuzz
# target exists to fuzz carries the coverage hooks (cmake/fuzz_coverage.txt):
# in the rest, the test programs' own code among it, every comparison would
# call a hook, which slowed the tests by an eighth and the build by a sixth.
# The build's own copy of the list adds the unity groups that compile the
# files it names, and its name carries the hash of what it is made from, so
# that a change to either compiles the hooked code again.
if(ZORV_FUZZERS)
  set(ZORV_COVERAGE_SOURCE ${PROJECT_SOURCE_DIR}/cmake/fuzz_coverage.txt)
  file(SHA1 ${ZORV_COVERAGE_SOURCE} list_hash)
  file(SHA1 ${PROJECT_SOURCE_DIR}/cmake/UnityGroups.cmake groups_hash)
  string(SHA1 hash "${list_hash} ${groups_hash} ${ZORV_SANITIZE} ${ZORV_UNITY_GROUPS}")
  string(SUBSTRING ${hash} 0 12 hash)
  set(ZORV_COVERAGE_LIST ${CMAKE_BINARY_DIR}/fuzz_coverage_${hash}.txt)
  set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${ZORV_COVERAGE_SOURCE})
  add_compile_options(-fsanitize=fuzzer-no-link -fsanitize-coverage-allowlist=${ZORV_COVERAGE_LIST})
endif()

# Put the program, its resource files and the tools in one folder: the program
# finds its resource files beside itself.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

# The sanitized build precompiles the standard headers most areas include,
# and with GoogleTest most tests, once for all areas and once for all test
# programs: parsing them was a third of an area's file and half of a test's.
# The math, time, file and random-number headers are among them although
# only a third to a half of the files include them: parsed each time, they
# were the costliest headers left.
# -pthread goes everywhere: it defines _REENTRANT, as the SDL and Pango flags
# of some areas do, and a precompiled header is used only under the same
# macros. (The release build keeps plain headers: GCC 12 warns wrongly about
# the standard string inlined at -O3 through a precompiled header.)
if(ZORV_SANITIZE)
  add_compile_options(-pthread)
  add_link_options(-pthread)
endif()
set(ZORV_AREA_HEADERS <algorithm> <chrono> <cmath> <cstring> <filesystem> <functional> <map> <memory> <string> <vector>)
set(ZORV_TEST_HEADERS <gtest/gtest.h> ${ZORV_AREA_HEADERS} <fstream> <random>)

# zorv_precompile(target owner headers...) gives the target the precompiled
# headers in the sanitized build; the first target of a kind builds them (its
# name is kept in the global property named by owner) and the others reuse
# its build.
function(zorv_precompile target owner)
  if(NOT ZORV_SANITIZE)
    return()
  endif()
  get_property(first GLOBAL PROPERTY ${owner})
  if(first)
    target_precompile_headers(${target} REUSE_FROM ${first})
  else()
    target_precompile_headers(${target} PRIVATE ${ARGN})
    set_property(GLOBAL PROPERTY ${owner} ${target})
  endif()
endfunction()

# zorv_checks_as_calls(target) makes the sanitized build's address checks
# calls into the sanitizer's run time instead of inline code, with the same
# checks and reports, in every area but those that run hot in the tests. The
# business areas' own code is about 2 % of the tests' CPU but 85 % of the
# areas' code, and the calls cut a tenth of its code to optimise and
# compile; the engine, the drawing and window code and the core and data
# areas keep the inline checks, where a call per access costs more test time
# than it saves build time.
set(ZORV_INLINE_CHECKED_AREAS platform_engine platform_gfx platform_win platform_sys core data)
function(zorv_checks_as_calls target)
  if(ZORV_SANITIZE AND NOT target IN_LIST ZORV_INLINE_CHECKED_AREAS)
    target_compile_options(${target} PRIVATE -fsanitize-address-outline-instrumentation)
  endif()
endfunction()

# zorv_area(name DEPENDS... PRIVATE... EXCLUDE...) declares the static library
# of one area from the .cpp files of the calling folder, less those excluded
# (a program's entry file); an area with no sources yet is a header-only
# interface.
function(zorv_area name)
  cmake_parse_arguments(A "" "" "DEPENDS;PRIVATE;EXCLUDE" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  foreach(excluded ${A_EXCLUDE})
    list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/${excluded})
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    zorv_precompile(${name} ZORV_AREA_PCH ${ZORV_AREA_HEADERS})
    zorv_checks_as_calls(${name})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${A_DEPENDS} PRIVATE ${A_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPENDS})
  endif()
endfunction()

# zorv_test(name [EACH_CASE] DEPENDS...) declares the test program of one
# area from the .cpp files of the calling folder. CTest runs each suite in a
# process of its own, or with EACH_CASE each case, for a program whose cases
# leave state behind that the next would trip over. The suites named in
# SERVER_SUITES run a second time with their companies made on the test
# database server (when the server back end is built), leaving out the
# cases that SERVER_EXCLUDE's patterns name.
# Test files that generate the seeded books run the shared script beside the
# repository. Only they carry its absolute path, so the rest of a test program
# compiles alike in every checkout and is found in the compiler cache.
function(zorv_books_sources)
  set_source_files_properties(${ARGN} PROPERTIES
    COMPILE_DEFINITIONS "ZORV_SOURCE_DIR=\"${PROJECT_SOURCE_DIR}\"")
endfunction()

function(zorv_test name)
  cmake_parse_arguments(A "EACH_CASE" "" "DEPENDS;SERVER_SUITES;SERVER_EXCLUDE" ${ARGN})
  if(NOT LIBPQ_FOUND)
    set(A_SERVER_SUITES "")
  endif()
  string(REPLACE ";" ":" server_exclude "${A_SERVER_EXCLUDE}")
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  zorv_precompile(${name} ZORV_TEST_PCH ${ZORV_TEST_HEADERS})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(ZORV_SANITIZE)
    # The tests' own code is most of the build's compile time. It is built
    # unoptimised (a third of the time) and without the sanitizers' checks
    # (another third, and a quarter of the objects' size): the checks belong
    # to the code under test, which keeps them and -O1, and the programs
    # still link the sanitizers' run time.
    target_compile_options(${name} PRIVATE -O0 -fno-sanitize=address,undefined)
  endif()
  # Tests run in the folder of the program and its resource files, headless,
  # listed when CTest starts (a loaded machine may take seconds just to start
  # a sanitized test program).
  set(include_file ${CMAKE_CURRENT_BINARY_DIR}/${name}_suites.cmake)
  file(GENERATE OUTPUT ${include_file} CONTENT
       "set(SUITE_PROGRAM [==[$<TARGET_FILE:${name}>]==])
set(SUITE_FOLDER [==[${CMAKE_BINARY_DIR}/bin]==])
set(SUITE_DATA_HOMES [==[${CMAKE_BINARY_DIR}/test_data]==])
set(SUITE_EACH_CASE ${A_EACH_CASE})
set(SUITE_SERVER_SUITES [==[${A_SERVER_SUITES}]==])
set(SUITE_SERVER_EXCLUDE [==[${server_exclude}]==])
set(SUITE_SERVER_STATE [==[${CMAKE_BINARY_DIR}/test_server]==])
set(SUITE_SERVER_RUN [==[${PROJECT_SOURCE_DIR}/tools/test_server.sh]==])
include([==[${PROJECT_SOURCE_DIR}/cmake/SuiteTests.cmake]==])
")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${include_file})
endfunction()

# The sanitized build compiles the files of an area or a test program in
# groups, one translation unit a group (written by tools/unity_groups.py):
# the program's headers are parsed and the same template code generated once
# a group instead of once a file, a fifth of the build's compile time. A file
# in no group, a new one say, is compiled alone. The release build compiles
# every file alone.
function(zorv_apply_unity_groups)
  set(subject_units "")
  if(NOT ZORV_SANITIZE OR NOT ZORV_UNITY_GROUPS)
    zorv_write_coverage_list("${subject_units}")
    return()
  endif()
  zorv_coverage_subjects(subjects)
  include(${PROJECT_SOURCE_DIR}/cmake/UnityGroups.cmake)
  get_cmake_property(variables VARIABLES)
  list(FILTER variables INCLUDE REGEX "^ZORV_GROUPS_")
  foreach(variable IN LISTS variables)
    string(REPLACE "ZORV_GROUPS_" "" target ${variable})
    if(NOT TARGET ${target})
      continue()
    endif()
    get_target_property(folder ${target} SOURCE_DIR)
    set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_MODE GROUP)
    set(index 0)
    foreach(group IN LISTS ${variable})
      separate_arguments(files UNIX_COMMAND "${group}")
      foreach(file IN LISTS files)
        if(EXISTS ${folder}/${file})
          set_source_files_properties(${folder}/${file} TARGET_DIRECTORY ${target}
                                      PROPERTIES UNITY_GROUP group${index})
          file(RELATIVE_PATH path ${PROJECT_SOURCE_DIR} ${folder}/${file})
          if(subjects AND path MATCHES "${subjects}")
            list(APPEND subject_units "src:*/CMakeFiles/${target}.dir/Unity/unity_group${index}_cxx.cxx")
          endif()
        endif()
      endforeach()
      math(EXPR index "${index} + 1")
    endforeach()
  endforeach()
  list(REMOVE_DUPLICATES subject_units)
  zorv_write_coverage_list("${subject_units}")
endfunction()

# zorv_coverage_subjects(out) sets out to a regular expression over a
# file's path in the repository that matches the files the coverage list
# names, or to nothing without the fuzz targets.
function(zorv_coverage_subjects out)
  set(patterns "")
  if(ZORV_FUZZERS)
    file(STRINGS ${ZORV_COVERAGE_SOURCE} lines REGEX "^src:\\*/")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^src:\\*/" "" path "${line}")
      string(REPLACE "." "\\." path "${path}")
      string(REPLACE "*" ".*" path "${path}")
      list(APPEND patterns "${path}")
    endforeach()
  endif()
  if(patterns)
    string(REPLACE ";" "|" patterns "^(${patterns})$")
  endif()
  set(${out} "${patterns}" PARENT_SCOPE)
endfunction()

# Writes the build's coverage list: the repository's, then the unity groups
# that hold the files it names.
function(zorv_write_coverage_list units)
  if(NOT ZORV_FUZZERS)
    return()
  endif()
  file(READ ${ZORV_COVERAGE_SOURCE} text)
  string(REPLACE ";" "\n" units "${units}")
  file(CONFIGURE OUTPUT ${ZORV_COVERAGE_LIST} CONTENT "${text}# The unity groups of those files.\n${units}\n" @ONLY)
endfunction()

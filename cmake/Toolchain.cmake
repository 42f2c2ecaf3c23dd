# Compiler launcher, warnings and sanitizers shared by every target.
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
  set(CMAKE_C_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
  set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

add_compile_options(-Wall -Wextra -Werror -Wno-unused-parameter -Wno-missing-field-initializers)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # GCC 12 reports overlapping or oversized copies inside the standard string
  # and algorithm templates at -O2 and above that cannot happen (known false
  # positives); they stay warnings elsewhere.
  add_compile_options(-Wno-restrict -Wno-stringop-overflow)
endif()

if(ZORV_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=undefined
                      -fno-omit-frame-pointer -O1 -g)
  add_link_options(-fsanitize=address,undefined)
  add_compile_definitions(ZORV_SANITIZED=1)
endif()

# Put the program, its resource files and the tools in one folder: the program
# finds its resource files beside itself.
set(CMAKE_RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bin)
set(CMAKE_ARCHIVE_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/lib)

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
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${A_DEPENDS} PRIVATE ${A_PRIVATE})
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR}/platform ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${A_DEPENDS})
  endif()
endfunction()

# zorv_test(name DEPENDS...) declares the test program of one area from the
# .cpp files of the calling folder.
function(zorv_test name)
  cmake_parse_arguments(A "" "" "DEPENDS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR}/tests)
  target_link_libraries(${name} PRIVATE ${A_DEPENDS} GTest::gtest GTest::gmock GTest::gtest_main)
  if(ZORV_SANITIZE)
    # The tests' own code, sanitized, is most of the build's compile time;
    # unoptimised it compiles in a third of it. The code under test keeps -O1.
    target_compile_options(${name} PRIVATE -O0)
  endif()
  # Tests run in the folder of the program and its resource files, headless.
  # A loaded machine may take seconds just to start a sanitized test program.
  gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60
                       WORKING_DIRECTORY ${CMAKE_BINARY_DIR}/bin
                       PROPERTIES ENVIRONMENT "ZORV_HEADLESS=1")
endfunction()

# Common settings and helpers for every target of the project.

# Options shared by every target: warnings, GBK narrow literals, sanitizers.
add_library(qorv_options INTERFACE)
target_compile_options(qorv_options INTERFACE -Wall -Wextra)
if(QORV_WERROR)
  target_compile_options(qorv_options INTERFACE -Werror)
endif()
target_include_directories(qorv_options INTERFACE ${PROJECT_SOURCE_DIR})

# Every narrow literal of the system is GBK. The compiler is told GB18030, the
# superset that gives every GBK character the same bytes, because the standard
# library's <chrono> holds a literal micro sign, which GBK cannot encode; our own
# texts are all GBK characters, so their bytes are GBK's. Only g++ can re-encode
# literals; clang (used for fuzzing only) keeps them UTF-8, which the fuzz
# targets do not depend on.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  target_compile_options(qorv_options INTERFACE -finput-charset=UTF-8 -fexec-charset=GB18030)
endif()

if(QORV_SANITIZE)
  target_compile_options(qorv_options INTERFACE
    -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  target_link_options(qorv_options INTERFACE -fsanitize=address,undefined)
endif()

if(QORV_FUZZ)
  if(NOT CMAKE_CXX_COMPILER_ID STREQUAL "Clang")
    message(FATAL_ERROR "QORV_FUZZ needs clang (CXX=clang++)")
  endif()
  # Every UBSan report stops the run, so that the fuzzer counts it as a crash.
  target_compile_options(qorv_options INTERFACE
    -fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=undefined
    -fno-omit-frame-pointer)
  target_link_options(qorv_options INTERFACE -fsanitize=address,undefined)
endif()

# qorv_library(<name> [DEPS <targets>...])
# A library made of every source below the calling folder (recursively).
function(qorv_library name)
  cmake_parse_arguments(ARG "" "" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.c)
  if(sources)
    add_library(${name} STATIC ${sources})
    target_link_libraries(${name} PUBLIC qorv_options ${ARG_DEPS})
  else()
    # Nothing built here yet: an interface target keeps the dependency graph whole.
    add_library(${name} INTERFACE)
    target_link_libraries(${name} INTERFACE qorv_options ${ARG_DEPS})
  endif()
endfunction()

# qorv_tests(<folder> DEPS <targets>... [EXCLUDE <regex>])
# One GoogleTest executable made of every tests/<folder>/*.cpp, but those
# whose path matches EXCLUDE (tests that need more than a headless machine
# and get an executable of their own).
function(qorv_tests folder)
  cmake_parse_arguments(ARG "" "EXCLUDE" "DEPS" ${ARGN})
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS
    ${CMAKE_CURRENT_SOURCE_DIR}/${folder}/*.cpp)
  if(ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${ARG_EXCLUDE}")
  endif()
  if(NOT sources)
    return()
  endif()
  set(target qorv_${folder}_tests)
  add_executable(${target} ${sources})
  target_link_libraries(${target} PRIVATE ${ARG_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
  # Tests find their fixture files beside their sources.
  target_compile_definitions(${target} PRIVATE
    QORV_TEST_DATA_DIR="${CMAKE_CURRENT_SOURCE_DIR}/${folder}")
  gtest_discover_tests(${target}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    DISCOVERY_TIMEOUT 60
    PROPERTIES LABELS ${folder})
endfunction()

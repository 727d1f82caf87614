# One static library per folder: every .cpp below the folder belongs to it, so adding a file
# needs no edit here. The repository root is the include root ("core/paths.h").
function(zulauf_library name)
  cmake_parse_arguments(ARG "" "DIR" "DEPS;EXCLUDE" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  foreach(pattern IN LISTS ARG_EXCLUDE)
    list(FILTER sources EXCLUDE REGEX "${pattern}")
  endforeach()
  if(sources)
    add_library(${name} STATIC ${sources})
    target_include_directories(${name} PUBLIC ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} PUBLIC ${ARG_DEPS})
  else()
    # A folder without code yet still stands in the layer order.
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${PROJECT_SOURCE_DIR})
    target_link_libraries(${name} INTERFACE ${ARG_DEPS})
  endif()
  set_property(GLOBAL APPEND PROPERTY ZULAUF_LIBRARIES ${name})
endfunction()

# Every library made so far (benchmarks and fuzz targets may measure any of them).
function(zulauf_all_libraries out)
  get_property(libs GLOBAL PROPERTY ZULAUF_LIBRARIES)
  set(${out} ${libs} PARENT_SCOPE)
endfunction()

# One test binary per folder below tests/; every .cpp in it is part of the binary. UNIT_SUITES:
# test suites of a binary with another label that need no display and are labelled "unit".
# SERIAL_SUITES: "unit" suites that load the machine themselves, so each of their tests runs alone.
# COST: a binary of long tests, which ctest then starts first (no test runs alone at the end).
function(zulauf_test name)
  cmake_parse_arguments(ARG "WITHOUT_QT" "DIR;LABEL;COST" "DEPS;UNIT_SUITES;SERIAL_SUITES" ${ARGN})
  if(NOT ARG_DIR)
    set(ARG_DIR ${CMAKE_CURRENT_SOURCE_DIR})
  endif()
  file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${ARG_DIR}/*.cpp)
  add_executable(${name} ${sources})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR} ${ARG_DIR})
  # zulauf_testenv names the source folder and the shared test files (a list-valued ENVIRONMENT
  # property would be split by the test discovery, so they are compiled in).
  target_link_libraries(${name} PRIVATE zulauf_testenv ${ARG_DEPS} GTest::gtest GTest::gmock
                                        GTest::gtest_main)
  # The test framework and the headers most tests read, compiled once per binary: a third of the
  # tests' compile time (WITHOUT_QT for a binary that does not link the toolkit).
  set(pch <gtest/gtest.h> <string> <vector> <filesystem> <fstream> <functional> <algorithm>)
  if(NOT ARG_WITHOUT_QT)
    list(APPEND pch <QImage> <QWidget> <QTimer>)
  endif()
  target_precompile_headers(${name} PRIVATE ${pch})
  # The tests' own code is built for compile time: the program's code they run keeps its
  # optimisation.
  target_compile_options(${name} PRIVATE $<$<CONFIG:RelWithDebInfo>:-O1 -g1>)
  # The toolkit's keywords are macros; the tests' own names ("slots") stay names.
  target_compile_definitions(${name} PRIVATE QT_NO_KEYWORDS)
  if(NOT ARG_LABEL)
    set(ARG_LABEL unit)
  endif()
  set(filter "")
  set(apart "")
  if(ARG_UNIT_SUITES)
    list(TRANSFORM ARG_UNIT_SUITES APPEND ".*")
    list(JOIN ARG_UNIT_SUITES ":" unit)
    gtest_discover_tests(${name} TEST_FILTER "${unit}"
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS unit
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
    list(APPEND apart ${unit})
  endif()
  if(ARG_SERIAL_SUITES)
    list(TRANSFORM ARG_SERIAL_SUITES APPEND ".*")
    list(JOIN ARG_SERIAL_SUITES ":" serial)
    gtest_discover_tests(${name} TEST_FILTER "${serial}"
      WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
      PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS unit RUN_SERIAL TRUE
      DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
    list(APPEND apart ${serial})
  endif()
  if(apart)
    list(JOIN apart ":" apart)
    set(filter TEST_FILTER "-${apart}")
  endif()
  set(cost "")
  if(ARG_COST)
    set(cost COST ${ARG_COST})
  endif()
  gtest_discover_tests(${name} ${filter}
    WORKING_DIRECTORY ${CMAKE_CURRENT_BINARY_DIR}
    PROPERTIES ENVIRONMENT QT_QPA_PLATFORM=offscreen LABELS ${ARG_LABEL} ${cost}
    DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
endfunction()

# A benchmark: built by ./test.sh, run by hand (see bench/README.md).
function(zulauf_bench name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_DEPS} benchmark::benchmark)
endfunction()

# A libFuzzer target (clang, -DZULAUF_FUZZ=ON).
function(zulauf_fuzz name)
  cmake_parse_arguments(ARG "" "" "SOURCES;DEPS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_options(${name} PRIVATE -fsanitize=fuzzer,address)
  target_link_options(${name} PRIVATE -fsanitize=fuzzer,address)
  target_link_libraries(${name} PRIVATE ${ARG_DEPS})
endfunction()

# A module of the program: a library of its own that the program loads on its first use instead of
# at the start, built beside the program in app/, its symbols hidden and bound inside it but for
# its one entry point.
function(zulauf_module name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_library(${name} MODULE ${ARG_SOURCES})
  set_target_properties(${name} PROPERTIES
    CXX_VISIBILITY_PRESET hidden VISIBILITY_INLINES_HIDDEN ON
    LIBRARY_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/app)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE ${ARG_LIBS})
  target_link_options(${name} PRIVATE -Wl,-Bsymbolic)
  if(NOT ZULAUF_FUZZ)
    target_link_options(${name} PRIVATE -Wl,--no-undefined)
  endif()
endfunction()

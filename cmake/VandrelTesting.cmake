include(GoogleTest)

# vandrel_add_test(<name> [SERIAL] SOURCES ... LIBS ...)
# One GoogleTest executable per library. Tests find the shared corpus through
# VANDREL_CORPUS_DIR and run headless (Qt's offscreen platform).
function(vandrel_add_test name)
  cmake_parse_arguments(ARG "SERIAL" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vandrel_flags vandrel_test_support ${ARG_LIBS}
                                        GTest::gtest GTest::gmock GTest::gtest_main)
  # Tests that measure how soon something happens run alone, so that other tests do
  # not take the machine's cores from them.
  set(serial FALSE)
  if(ARG_SERIAL)
    set(serial TRUE)
  endif()
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    DISCOVERY_TIMEOUT 60
    # One variable per property: gtest_discover_tests splits list values apart.
    PROPERTIES ENVIRONMENT "VANDREL_CORPUS=${VANDREL_CORPUS_DIR}"
               ENVIRONMENT_MODIFICATION "QT_QPA_PLATFORM=set:offscreen"
               RUN_SERIAL ${serial})
endfunction()

# vandrel_add_fuzzer(<name> SOURCES ... LIBS ...)
# With VANDREL_FUZZ the sources become a libFuzzer target. Otherwise they are linked
# with a small driver that replays every kept input of fuzz/regressions/<name>, and
# that replay is a test: a crash once found stays fixed. Allocations are capped as the
# fuzzer caps them, so an input that once asked for gigabytes fails here too.
function(vandrel_add_fuzzer name)
  cmake_parse_arguments(ARG "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  target_link_libraries(${name} PRIVATE vandrel_flags ${ARG_LIBS})
  if(VANDREL_FUZZ)
    target_link_options(${name} PRIVATE -fsanitize=fuzzer)
  else()
    target_sources(${name} PRIVATE ${CMAKE_SOURCE_DIR}/fuzz/ReplayMain.cpp)
    set(regressions ${CMAKE_SOURCE_DIR}/fuzz/regressions/${name})
    add_test(NAME ${name}.regressions COMMAND ${name} ${regressions})
    set_tests_properties(${name}.regressions PROPERTIES ENVIRONMENT
      "ASAN_OPTIONS=detect_leaks=1:abort_on_error=1:max_allocation_size_mb=2048")
  endif()
endfunction()

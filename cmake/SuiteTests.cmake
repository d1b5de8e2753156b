# Lists a GoogleTest program's suites and writes one CTest test a suite: every test of a suite
# runs in one process. Run after each link of the program; CTest reads the file it writes.
#   PROGRAM  the test program        OUTPUT  the CTest file to write
#   LABEL    every suite's label     SLOW    suites that also carry "slow", as a gtest filter of
#                                            whole suites ("Suite*.*:Other.*")
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${result}):\n${errors}")
endif()

set(slow_expressions)
string(REPLACE ":" ";" slow_filters "${SLOW}")
foreach(filter IN LISTS slow_filters)
  string(REGEX REPLACE "\\.\\*$" "" suite_glob "${filter}")
  string(REPLACE "*" ".*" suite_expression "${suite_glob}")
  list(APPEND slow_expressions "^${suite_expression}$")
endforeach()

string(REPLACE "\n" ";" lines "${listing}")
set(content "")
set(count 0)
foreach(line IN LISTS lines)
  # A suite's line names it with a dot at its end (a typed suite adds "  # TypeParam = ...");
  # its tests follow, indented.
  if(NOT line MATCHES "^([^ #][^ ]*)\\.( |$)")
    continue()
  endif()
  set(suite "${CMAKE_MATCH_1}")
  set(labels "${LABEL}")
  foreach(expression IN LISTS slow_expressions)
    if(suite MATCHES "${expression}")
      set(labels "${LABEL};slow")
    endif()
  endforeach()
  string(APPEND content
    "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES LABELS [==[${labels}]==] ENVIRONMENT QT_QPA_PLATFORM=offscreen)\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} lists no test suite")
endif()
file(WRITE "${OUTPUT}" "${content}")

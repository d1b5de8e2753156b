# Lists a GoogleTest program's suites and writes one CTest test a suite: every test of a suite
# runs in one process. Run after each link of the program; CTest reads the file it writes.
#   PROGRAM  the test program        OUTPUT  the CTest file to write
#   LABEL    every suite's label     SLOW    suites that also carry "slow", as a gtest filter of
#                                            whole suites ("Suite*.*:Other.*")
#                                    PLAYTHROUGH  suites that also carry "slow" and "playthrough"
#                                    LONG  suites given a cost, so that CTest starts them first
#                                          when it has no times of its own yet
execute_process(COMMAND "${PROGRAM}" --gtest_list_tests
  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} could not list its tests (${result}):\n${errors}")
endif()

# A gtest filter of whole suites as a list of regular expressions of their names.
function(suite_expressions filter out)
  set(expressions)
  string(REPLACE ":" ";" filters "${filter}")
  foreach(one IN LISTS filters)
    string(REGEX REPLACE "\\.\\*$" "" suite_glob "${one}")
    string(REPLACE "*" ".*" suite_expression "${suite_glob}")
    list(APPEND expressions "^${suite_expression}$")
  endforeach()
  set(${out} "${expressions}" PARENT_SCOPE)
endfunction()
suite_expressions("${SLOW}" slow_expressions)
suite_expressions("${PLAYTHROUGH}" playthrough_expressions)
suite_expressions("${LONG}" long_expressions)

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
  foreach(expression IN LISTS playthrough_expressions)
    if(suite MATCHES "${expression}")
      set(labels "${LABEL};slow;playthrough")
    endif()
  endforeach()
  set(cost "")
  foreach(expression IN LISTS long_expressions)
    if(suite MATCHES "${expression}")
      set(cost " COST 60")
    endif()
  endforeach()
  string(APPEND content
    "add_test([==[${suite}]==] [==[${PROGRAM}]==] [==[--gtest_filter=${suite}.*]==])\n"
    "set_tests_properties([==[${suite}]==] PROPERTIES LABELS [==[${labels}]==] ENVIRONMENT QT_QPA_PLATFORM=offscreen${cost})\n")
  math(EXPR count "${count} + 1")
endforeach()
if(count EQUAL 0)
  message(FATAL_ERROR "${PROGRAM} lists no test suite")
endif()
file(WRITE "${OUTPUT}" "${content}")

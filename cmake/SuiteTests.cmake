# Read by CTest, not by the configure step: lists a test program's tests and
# adds one CTest case per suite, which runs that suite's tests in one process.
# A process per test spent more time starting sanitized programs (and their
# QApplication) than running the tests.
# Every suite but those named in `waiting` takes `at_work`, a core (see
# PROJECT_TEST_AT_WORK).
function(add_suite_tests program working_dir label environment waiting at_work)
  get_filename_component(name "${program}" NAME)
  if(NOT EXISTS "${program}")
    add_test("${name}_not_built" "${program}")
    return()
  endif()
  execute_process(COMMAND "${program}" --gtest_list_tests
                  WORKING_DIRECTORY "${working_dir}"
                  OUTPUT_VARIABLE listing ERROR_VARIABLE errors RESULT_VARIABLE result)
  if(NOT result EQUAL 0)
    # Listed as a case of its own so the run fails and shows why.
    add_test("${name}_cannot_list" "${program}" --gtest_list_tests)
    return()
  endif()
  # Parameter values printed after a test's name may hold list separators.
  string(REGEX REPLACE "[][;]" "_" listing "${listing}")
  string(REPLACE "\n" ";" lines "${listing}")
  foreach(line IN LISTS lines)
    # A suite's line starts in the first column: "Suite." or "Prefix/Suite.  # TypeParam = ..."
    if(line MATCHES "^([^ ]+)\\.( |$)")
      set(suite "${CMAKE_MATCH_1}")
      add_test("${suite}" "${program}" "--gtest_filter=${suite}.*")
      set_tests_properties("${suite}" PROPERTIES WORKING_DIRECTORY "${working_dir}"
                                                 ENVIRONMENT "${environment}")
      if(label)
        set_tests_properties("${suite}" PROPERTIES LABELS "${label}")
      endif()
      # CTest reads this file under the old policies: no IN_LIST.
      list(FIND waiting "${suite}" waits)
      if(waits EQUAL -1)
        set_tests_properties("${suite}" PROPERTIES RESOURCE_GROUPS "${at_work}")
      endif()
    endif()
  endforeach()
endfunction()

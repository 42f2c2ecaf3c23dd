# Read by CTest before it runs the tests: lists the cases of one GoogleTest
# program and adds one test for each few suites, which runs their cases in
# one process (starting and ending a sanitized test program, half a CPU
# second, costs more than most suites), a long suite alone, or, when
# SUITE_EACH_CASE is set, one test per case in a process of its own.
# The includer sets SUITE_PROGRAM, SUITE_FOLDER (the working folder),
# SUITE_DATA_HOMES (the folder of the tests' own user data folders) and
# SUITE_EACH_CASE. A suite in SUITE_SERVER_SUITES is added again as
# "<suite>.*@server", its companies made on the test database server that
# the fixture "server" starts (SUITE_SERVER_STATE holds its service file),
# each run by SUITE_SERVER_RUN, which drops the databases the run made,
# without the cases SUITE_SERVER_EXCLUDE names.

# The Python interpreter the tests' helper scripts run under, asked once
# for every program: a "python3" on the path may be a shim that starts
# several programs before Python, on every call of every test.
if(NOT DEFINED suite_python)
  execute_process(COMMAND python3 -c "import sys; print(sys.executable)" OUTPUT_VARIABLE suite_python
                  OUTPUT_STRIP_TRAILING_WHITESPACE ERROR_QUIET TIMEOUT 60)
  set(suite_environment "ZORV_HEADLESS=1")
  if(suite_python)
    list(APPEND suite_environment "ZORV_TEST_PYTHON=${suite_python}")
  endif()
endif()

execute_process(COMMAND "${SUITE_PROGRAM}" --gtest_list_tests
                WORKING_DIRECTORY "${SUITE_FOLDER}"
                OUTPUT_VARIABLE listing RESULT_VARIABLE result TIMEOUT 60)
if(NOT result EQUAL 0)
  # A program that cannot list its cases fails as a test of its own.
  get_filename_component(program_name "${SUITE_PROGRAM}" NAME)
  add_test("${program_name}_not_listed" "${SUITE_PROGRAM}" --gtest_list_tests)
  return()
endif()

# The longest tests of a whole run (each over 45 s under the sanitizers on
# a busy machine), started first when CTest has no times of an earlier run
# (a clean clone): started last, one of them would keep the run going alone.
set(long_tests "AccountReportsBooks.*" "GeneralJournalBooksTest.*" "MultiProcess.*@server" "StatementAmounts.*"
    "SharedFile.AProgramKilledDuringADelimitedImportLeavesAFileTheNextProgramSignsOnTo" "MultiProcess.*"
    "AccountsWindows.*" "SharedServerCompany.*@server" "PeriodBalances.*" "CompanySettingsTest.*@server"
    "CardImportTest.*" "SharedFile.KillingEitherProgramLosesNothingItRecorded" "SalesWindowTest.*"
    "EmployeeStatusImportTest.*" "BackupBooks.*" "ReportWindows.*" "ItemWindowTest.*" "MonthTest.*@server"
    "MonthTest.ASmallBusinesssMonthEndToEnd" "KeyWalks.*@server")

function(start_early_when_long name)
  list(FIND long_tests "${name}" at)
  if(at GREATER -1)
    set_tests_properties("${name}" PROPERTIES COST 1000)
  endif()
endfunction()

# Suites that make the word processor's merge template folder beside the
# program and remove it afterwards.
set(merge_template_folder_suites "MergeTemplates" "ToDoReceivablesReport" "ToDoListMerge" "CardMergeBatch")

# Each test's user data folder (where the forms and saved custom reports
# folders are) is its own: tests running side by side never see each other's
# saved layouts or reports, and nothing is left in the data folder of whoever
# runs them.
function(data_home_of name variable)
  string(MD5 hash "${name}")
  set(${variable} "XDG_DATA_HOME=${SUITE_DATA_HOMES}/${hash}" PARENT_SCOPE)
endfunction()

function(add_suite_test name)
  add_test("${name}" "${SUITE_PROGRAM}" "--gtest_filter=${name}")
  data_home_of("${name}" data_home)
  set_tests_properties("${name}" PROPERTIES WORKING_DIRECTORY "${SUITE_FOLDER}"
                       ENVIRONMENT "${suite_environment};${data_home}")
  foreach(suite ${merge_template_folder_suites})
    if(name MATCHES "(^|:)${suite}\\.")
      set_tests_properties("${name}" PROPERTIES RESOURCE_LOCK merge_template_folder)
    endif()
  endforeach()
  start_early_when_long("${name}")
endfunction()

function(add_server_suite_test suite)
  set(filter "${suite}.*")
  if(SUITE_SERVER_EXCLUDE)
    set(filter "${filter}:-${SUITE_SERVER_EXCLUDE}")
  endif()
  add_test("${suite}.*@server" "${SUITE_SERVER_RUN}" run "${SUITE_SERVER_STATE}" "${SUITE_PROGRAM}" "--gtest_filter=${filter}")
  data_home_of("${suite}.*@server" data_home)
  set_tests_properties("${suite}.*@server" PROPERTIES WORKING_DIRECTORY "${SUITE_FOLDER}" FIXTURES_REQUIRED server
                       ENVIRONMENT "${suite_environment};${data_home};ZORV_SERVER_COMPANIES=service=zorvtest;PGSERVICEFILE=${SUITE_SERVER_STATE}/pg_service.conf")
  start_early_when_long("${suite}.*@server")
endfunction()

# Suites run together, a few to a process, in the order the program lists
# them; a long suite runs alone so that it can start early.
set(suites_per_test 5)
set(waiting_suites "")

function(add_waiting_suites)
  if(waiting_suites)
    string(REPLACE ";" ":" filter "${waiting_suites}")
    add_suite_test("${filter}")
  endif()
  set(waiting_suites "" PARENT_SCOPE)
endfunction()

function(add_grouped_suite pattern)
  list(FIND long_tests "${pattern}" at)
  if(at GREATER -1)
    add_suite_test("${pattern}")
    return()
  endif()
  list(APPEND waiting_suites "${pattern}")
  list(LENGTH waiting_suites count)
  if(count EQUAL suites_per_test)
    add_waiting_suites()
  endif()
  set(waiting_suites "${waiting_suites}" PARENT_SCOPE)
endfunction()

string(REPLACE "\n" ";" lines "${listing}")
foreach(line IN LISTS lines)
  # A suite's line is its name and a dot; its cases follow, indented.
  if(line MATCHES "^([A-Za-z_][A-Za-z0-9_/]*)\\.$")
    set(suite "${CMAKE_MATCH_1}")
    if(NOT SUITE_EACH_CASE)
      add_grouped_suite("${suite}.*")
    endif()
    list(FIND SUITE_SERVER_SUITES "${suite}" server_at)
    if(server_at GREATER -1)
      add_server_suite_test("${suite}")
    endif()
  elseif(SUITE_EACH_CASE AND line MATCHES "^  ([A-Za-z_][A-Za-z0-9_/]*)$")
    add_suite_test("${suite}.${CMAKE_MATCH_1}")
  endif()
endforeach()
add_waiting_suites()

# Runs the skip cases through ctest, as `make test` runs the suite, and checks each verdict: a
# listed skip whose condition holds is skipped; an unlisted one, or one whose condition does not
# hold, fails, and so does the whole run.
#   cmake -DSKIP_CASES=<program> -DCTEST=<ctest> -DWORK=<folder> -P check_verdicts.cmake
set(here "${CMAKE_CURRENT_LIST_DIR}")
file(REMOVE_RECURSE "${WORK}")
execute_process(COMMAND "${CMAKE_COMMAND}" -S "${here}" -B "${WORK}" -G Ninja "-DSKIP_CASES=${SKIP_CASES}"
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "configuring the skip cases failed:\n${out}")
endif()
execute_process(COMMAND "${CMAKE_COMMAND}" -E env --unset=SKIP_CASES_ABSENT "AMBREL_EXPECTED_SKIPS=${here}/skip-cases.txt"
                        SKIP_CASES_PARENT=1 "${CTEST}" --test-dir "${WORK}" --output-on-failure -j 4
                RESULT_VARIABLE rc OUTPUT_VARIABLE out ERROR_VARIABLE out)
message("${out}")

set(problems "")
if(rc EQUAL 0)
  string(APPEND problems "ctest passed a run with unexpected skips\n")
endif()
set(verdicts
  "Runs.AndPasses:Passed"
  "ListedSkip.WhereItsConditionHolds:Skipped"
  "ListedSkip.WhereOneOfItsConditionsHolds:Skipped"
  "WholeSuite.FirstCase:Skipped"
  "WholeSuite.SecondCase:Skipped"
  "In/Instances.Skip/0:Skipped"
  "ListedSkip.WhereItsConditionDoesNotHold:Failed"
  "UnlistedSkip.FailsTheRun:Failed"
  "In/Instances.Skip/1:Failed")
foreach(pair IN LISTS verdicts)
  string(REGEX MATCH "^(.*):([A-Za-z]+)$" _ "${pair}")
  set(test "${CMAKE_MATCH_1}")
  set(want "${CMAKE_MATCH_2}")
  string(REGEX REPLACE "([./])" "\\\\\\1" pattern "${test}")
  if(out MATCHES "Test +#[0-9]+: ${pattern} [ .]+\\**([A-Za-z]+)")
    if(NOT CMAKE_MATCH_1 STREQUAL want)
      string(APPEND problems "${test}: ${CMAKE_MATCH_1}, not ${want}\n")
    endif()
  else()
    string(APPEND problems "${test}: no verdict in the output\n")
  endif()
endforeach()
# The failure names the test and its skip message, and says what to do.
set(messages
  "UnlistedSkip.FailsTheRun was skipped: Xvfb did not start"
  "A skip is not a pass: list it in ${here}/skip-cases.txt with the condition under which its skip is expected, or make it run."
  "ListedSkip.WhereItsConditionDoesNotHold was skipped: its parent set the variable all the same"
  "skip-cases.txt:5 lists it, but here \"probe-child SKIP_CASES_PARENT\" does not hold"
  "In/Instances.Skip/1 was skipped: instance 1")
foreach(text IN LISTS messages)
  string(FIND "${out}" "${text}" at)
  if(at EQUAL -1)
    string(APPEND problems "the output lacks: ${text}\n")
  endif()
endforeach()
if(problems)
  message(FATAL_ERROR "${problems}")
endif()

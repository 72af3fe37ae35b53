# The skip cases: a program of the test main whose verdicts ExpectedSkips.CtestVerdicts checks by
# running it through ctest in a project of its own, so none of its skips reaches this suite.
add_executable(skip_cases "${CMAKE_CURRENT_LIST_DIR}/verdicts/skip_cases.cpp")
target_link_libraries(skip_cases PRIVATE ambrel_test_support ambrel_options)
target_precompile_headers(skip_cases REUSE_FROM ambrel_test_support)
add_dependencies(${exe} skip_cases)
add_test(NAME ExpectedSkips.CtestVerdicts
         COMMAND "${CMAKE_COMMAND}" "-DSKIP_CASES=$<TARGET_FILE:skip_cases>" "-DCTEST=${CMAKE_CTEST_COMMAND}"
                 "-DWORK=${CMAKE_CURRENT_BINARY_DIR}/skip-verdicts" -P "${CMAKE_CURRENT_LIST_DIR}/verdicts/check_verdicts.cmake")
set_tests_properties(ExpectedSkips.CtestVerdicts PROPERTIES TIMEOUT 240)

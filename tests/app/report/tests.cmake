# A month ends at local midnight: one run of the month-boundary test in a zone three hours off UTC.
add_test(NAME ActivityLogSaoPaulo.MonthEndInLocalTime
         COMMAND ${exe} --gtest_filter=ActivityLogSaoPaulo.*)
set_tests_properties(ActivityLogSaoPaulo.MonthEndInLocalTime PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=America/Sao_Paulo" TIMEOUT 120)
# The recorder's end-to-end test starts the real app.
add_dependencies(${exe} ambrel)

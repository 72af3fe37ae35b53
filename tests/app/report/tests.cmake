# A month ends at local midnight: one run of the month-boundary test in a zone three hours off UTC.
add_test(NAME ActivityLogSaoPaulo.MonthEndInLocalTime
         COMMAND ${exe} --gtest_filter=ActivityLogSaoPaulo.*)
set_tests_properties(ActivityLogSaoPaulo.MonthEndInLocalTime PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=America/Sao_Paulo" TIMEOUT 120)
# The recorder's end-to-end test starts the real app.
add_dependencies(${exe} ambrel)
# The report's calendar in zones with daylight-saving changes, a half-hour offset and a skipped
# date: one entry per zone, each under its own TZ.
foreach(zone_entry "NewYork|America/New_York" "SaoPaulo|America/Sao_Paulo" "Kolkata|Asia/Kolkata" "Apia|Pacific/Apia")
  string(REPLACE "|" ";" zone_parts "${zone_entry}")
  list(GET zone_parts 0 zone_name)
  list(GET zone_parts 1 zone_tz)
  add_test(NAME ReportZone${zone_name}.InLocalTime COMMAND ${exe} --gtest_filter=ReportZone${zone_name}.*)
  set_tests_properties(ReportZone${zone_name}.InLocalTime PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=${zone_tz}" TIMEOUT 120)
endforeach()
# The report's number texts under a Portuguese numeric locale, which writes a decimal comma.
add_test(NAME ReportViewTextsPortuguese.MoneyRoundsAsCsPrintfInEveryLocale
         COMMAND ${exe} --gtest_filter=ReportViewTexts.MoneyRoundsAsCsPrintfInEveryLocale)
set_tests_properties(ReportViewTextsPortuguese.MoneyRoundsAsCsPrintfInEveryLocale PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;LC_ALL=pt_BR.UTF-8" TIMEOUT 120)

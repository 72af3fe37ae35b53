# Local days and hours: one run of the daily test per zone.
foreach(zone America/Sao_Paulo Asia/Tokyo)
  string(REPLACE "/" "_" zone_name "${zone}")
  add_test(NAME UsageDailyInZone.${zone_name} COMMAND ${exe} --gtest_filter=UsageDailyInZone.*)
  set_tests_properties(UsageDailyInZone.${zone_name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=${zone}" TIMEOUT 120)
endforeach()

# The usage store's tests write a real Cursor state database.
pkg_check_modules(USAGE_TEST_SQLITE3 REQUIRED IMPORTED_TARGET sqlite3)
target_link_libraries(${exe} PRIVATE PkgConfig::USAGE_TEST_SQLITE3)

# Local days and hours: one run of the daily test per zone.
foreach(zone America/Sao_Paulo Asia/Tokyo)
  string(REPLACE "/" "_" zone_name "${zone}")
  add_test(NAME UsageDailyInZone.${zone_name} COMMAND ${exe} --gtest_filter=UsageDailyInZone.*)
  set_tests_properties(UsageDailyInZone.${zone_name} PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=${zone}" TIMEOUT 120)
endforeach()

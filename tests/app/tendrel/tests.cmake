# The record file names and lines again under a zone east of Greenwich, where local midnight of
# the first of a month is still the month before in UTC.
add_test(NAME TendrelRecords.EastOfGreenwich COMMAND ${exe} "--gtest_filter=TendrelRecorder*:TendrelLog*")
set_tests_properties(TendrelRecords.EastOfGreenwich PROPERTIES ENVIRONMENT "QT_QPA_PLATFORM=offscreen;TZ=Europe/Athens" TIMEOUT 240)

// The Tendrel recorder's marker file in both forms, and the pruning of old record files.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "tendrel/tendrel_recorder.h"
#include "support/test_env.h"
#include "support/transcript_files.h"

TEST(TendrelRecorder, MarkersRoundTripAndPlainSecondsAreRead) {
  const QString folder = testenv::home() + "/tendrel";
  TendrelRecorder empty(folder);
  empty.loadMarker();
  EXPECT_FALSE(empty.marker().has_value());

  const TendrelRecorder::Marker marker{QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 600), Qt::UTC), {"a|b", "c|d"}};
  TendrelRecorder writer(folder);
  writer.saveMarker(marker);
  TendrelRecorder reader(folder);
  reader.loadMarker();
  EXPECT_EQ(reader.marker(), marker);
  EXPECT_EQ(reader.record({UsageTurn{}}), 0);  // a turn without a time is not recorded
  EXPECT_EQ(reader.marker(), marker);

  testenv::writeFile(folder + "/last-recorded", "1767225600.5\n");
  TendrelRecorder seconds(folder);
  seconds.loadMarker();
  ASSERT_TRUE(seconds.marker().has_value());
  EXPECT_EQ(seconds.marker()->at.toMSecsSinceEpoch(), 1767225600500);
  EXPECT_TRUE(seconds.marker()->ids.isEmpty());
  testenv::writeFile(folder + "/last-recorded", "garbage");
  seconds.loadMarker();  // only the first call reads
  EXPECT_TRUE(seconds.marker().has_value());
}

TEST(TendrelRecorder, PruneRemovesRecordFilesOlderThan120Days) {
  const QString folder = testenv::home() + "/tendrel";
  TendrelRecorder recorder(folder);
  const QDateTime now = QDateTime::currentDateTimeUtc();
  auto file = [&](const QString& name, int daysOld) {
    testenv::writeFile(folder + "/" + name, "{}\n");
    transcripts::setMtimeNs(folder + "/" + name, now.addDays(-daysOld).toMSecsSinceEpoch() * 1'000'000);
  };
  file("2025-01.jsonl", 121);
  file("2026-01.jsonl", 119);
  file("notes.txt", 400);
  recorder.prune(now);
  EXPECT_FALSE(QFile::exists(folder + "/2025-01.jsonl"));
  EXPECT_TRUE(QFile::exists(folder + "/2026-01.jsonl"));
  EXPECT_TRUE(QFile::exists(folder + "/notes.txt"));
}

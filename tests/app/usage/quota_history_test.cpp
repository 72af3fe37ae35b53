// The quota history file (repeats, restarts, the 120-day prune, unreadable lines) and the cycles,
// ceiling hits and session windows computed from its samples.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <sys/stat.h>

#include "kit/text/iso_date.h"
#include "support/test_env.h"
#include "usage/quota_history_file.h"
#include "usage/quota_history_stats.h"

namespace {

QuotaDiagnostics fiveHourOnly(double utilization) {
  QuotaDiagnostics d;
  d.fiveHourUtilization = utilization;
  return d;
}

QDateTime at(const char* text) { return *IsoDate::parse(QString::fromLatin1(text)); }

QuotaSample reading(std::optional<double> session, std::optional<double> weekly,
                    std::optional<QDateTime> sessionResetsAt = std::nullopt) {
  QuotaSample sample;
  sample.session = session;
  sample.weekly = weekly;
  sample.sessionResetsAt = sessionResetsAt;
  return sample;
}

QString path() { return QuotaHistoryFile::defaultPath(); }

TEST(QuotaHistoryFile, OnlyChangedReadingsAreAppended) {
  const QDateTime now = at("2026-03-01T12:00:00Z");
  QuotaHistoryFile file;
  file.record(reading(std::nullopt, std::nullopt), now);
  EXPECT_FALSE(QFile::exists(path()));
  QuotaSample first = reading(10, 40, now.addMSecs(3600'250));  // a reset with a fraction
  first.weeklyResetsAt = now.addDays(3);
  file.record(first, now);
  EXPECT_EQ(testenv::readFile(path()).count('\n'), 1);
  QuotaSample weeklyMoved = first;
  weeklyMoved.weeklyResetsAt = now.addDays(4);
  weeklyMoved.diagnostics = fiveHourOnly(3);
  file.record(weeklyMoved, now.addSecs(60));  // only the weekly reset and the diagnostics changed
  EXPECT_EQ(testenv::readFile(path()).count('\n'), 1);
  file.record(reading(std::nullopt, 40, first.sessionResetsAt), now.addSecs(120));  // session now absent
  EXPECT_EQ(testenv::readFile(path()).count('\n'), 2);
  EXPECT_FALSE(testenv::readFile(path()).contains("null"));

  // After a restart an equal first reading is skipped, its fraction of a second included.
  QuotaHistoryFile again;
  again.record(reading(std::nullopt, 40, first.sessionResetsAt), now.addSecs(180));
  EXPECT_EQ(testenv::readFile(path()).count('\n'), 2);
  EXPECT_EQ(again.samples(now).size(), 2);
}

TEST(QuotaHistoryFile, LoadDropsOldAndUnreadableLinesThroughAnAtomicRewrite) {
  const QDateTime now = at("2026-06-01T00:00:00Z");
  const QDateTime horizon = now.addSecs(-QuotaHistoryFile::kHorizonSeconds);
  const QByteArray kept = QuotaSample{horizon, 5, 6, {}, {}, {}}.encode().value();
  const QByteArray content = QuotaSample{horizon.addSecs(-1), 1, 2, {}, {}, {}}.encode().value() + "\n" +
                             "not json\n" R"({"at":"2026-05-01T00:00:00.500Z","session":1})" "\n" R"({"session":2})" "\n" +
                             kept + "\n";
  ASSERT_TRUE(testenv::writeFile(path(), content));
  ::chmod(QFile::encodeName(path()).constData(), 0640);
  const auto inode = [] {
    struct stat info{};
    ::stat(QFile::encodeName(path()).constData(), &info);
    return info.st_ino;
  };
  const ino_t before = inode();
  QuotaHistoryFile file;
  EXPECT_EQ(file.samples(now).size(), 1);
  EXPECT_EQ(testenv::readFile(path()), kept + "\n");
  EXPECT_NE(inode(), before);
  struct stat info{};
  ASSERT_EQ(::stat(QFile::encodeName(path()).constData(), &info), 0);
  EXPECT_EQ(info.st_mode & 0777, 0640u);
}

TEST(QuotaHistoryStats, CyclesAndCeilingHits) {
  const QDateTime now = at("2026-03-10T00:00:00Z");
  const auto sample = [](std::optional<double> session, std::optional<double> weekly, std::optional<QDateTime> resets) {
    QuotaSample s;
    s.at = at("2026-03-01T00:00:00Z");
    s.session = session;
    s.weekly = weekly;
    s.weeklyResetsAt = resets;
    return s;
  };
  const QDateTime closed1 = at("2026-03-03T00:00:00Z");
  const QDateTime closed2 = now;  // a reset at the time of computation is closed
  const QDateTime open1 = at("2026-03-12T00:00:00Z");
  const QDateTime open2 = at("2026-03-14T00:00:00Z");
  const QList<QuotaSample> samples = {sample(97, 100, closed1), sample(98, 50, closed2), sample(99, 20, open1),
                                      sample(50, 30, open2),    sample(98, 70, std::nullopt), sample(std::nullopt, 10, closed1)};
  const QuotaHistoryStats stats = QuotaHistoryStats::from(samples, now);
  EXPECT_EQ(stats.observedSince, samples.first().at);
  ASSERT_EQ(stats.closedCycles.size(), 2);
  EXPECT_EQ(stats.closedCycles[0].resetsAt, closed1);
  EXPECT_EQ(stats.closedCycles[0].peakPercent, 100);
  EXPECT_EQ(stats.closedCycles[0].lastPercent, 10);
  EXPECT_EQ(stats.closedCycles[0].samples, 2);
  ASSERT_TRUE(stats.currentCycle);
  EXPECT_EQ(stats.currentCycle->resetsAt, open2);  // the later of two open cycles
  EXPECT_EQ(stats.sessionCeilingHits, 2);  // 97, 98, 99, 50, 98
  EXPECT_EQ(stats.cyclesHittingCeiling(), 1);
  EXPECT_EQ(stats.averagePeak(), 75);
  EXPECT_EQ(QuotaHistoryStats::from({}, now), QuotaHistoryStats{});
  EXPECT_FALSE(QuotaHistoryStats{}.averagePeak());

  const QList<QuotaSample> gaps = {sample(98, {}, {}), sample({}, 1, {}), sample(99, {}, {})};
  EXPECT_EQ(QuotaHistoryStats::from(gaps, now).sessionCeilingHits, 1);
}

TEST(QuotaSessionWindows, ResetsRoundToTheMinuteAndOnlyClosedOnesCount) {
  const auto sample = [](double session, const char* resets) {
    QuotaSample s;
    s.at = at("2026-03-01T00:00:00Z");
    s.session = session;
    s.sessionResetsAt = at(resets);
    return s;
  };
  const QList<QuotaSample> samples = {sample(10, "2026-03-01T11:59:45Z"), sample(30, "2026-03-01T12:00:20Z"),
                                      sample(20, "2026-03-01T12:00:30Z"), sample(99, "2026-03-01T18:00:00Z")};
  const QList<QuotaSessionWindow> windows = QuotaSessionWindows::windows(samples, 12, at("2026-03-01T13:00:00Z"));
  ASSERT_EQ(windows.size(), 2);
  EXPECT_EQ(windows[0], (QuotaSessionWindow{at("2026-03-01T12:00:00Z"), 30, true}));
  EXPECT_EQ(windows[1], (QuotaSessionWindow{at("2026-03-01T12:01:00Z"), 20, true}));
  EXPECT_TRUE(QuotaSessionWindows::windows(samples, 0, at("2026-03-01T13:00:00Z")).isEmpty());

  QList<QuotaSample> many;
  for (int i = 0; i < 20; ++i) {
    QuotaSample s = sample(i, "2026-03-01T00:00:00Z");
    s.sessionResetsAt = s.sessionResetsAt->addSecs(i * 5 * 3600);
    many.append(s);
  }
  const auto latest = QuotaSessionWindows::windows(many, 12, at("2026-04-01T00:00:00Z"));
  ASSERT_EQ(latest.size(), 12);
  EXPECT_EQ(latest.first().peakPercent, 8);
  EXPECT_EQ(latest.last().peakPercent, 19);
}

}  // namespace

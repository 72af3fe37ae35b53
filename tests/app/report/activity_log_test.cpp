// The month files of the activity log, in a temporary folder: where records land, what appending
// never does to a file, and what the readers make of damaged files.
#include <gtest/gtest.h>

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <sys/stat.h>
#include <unistd.h>

#include "report/activity_log.h"
#include "report/activity_record_writer.h"
#include "support/test_env.h"
#include "support/unprivileged_run.h"

namespace {

// Seconds since 1970 of a local wall-clock time.
double localMoment(int year, int month, int day, int hour = 12, int minute = 0, int second = 0) {
  return static_cast<double>(QDateTime(QDate(year, month, day), QTime(hour, minute, second)).toSecsSinceEpoch());
}

QByteArray line(const ActivityEvent& event) { return *ActivityRecordWriter::write(event) + '\n'; }

unsigned modeOf(const QString& path) {
  struct stat st{};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
}

class ActivityLogTest : public ::testing::Test {
 protected:
  QString path(const QString& name) const { return dir_.filePath(name); }
  QByteArray bytes(const QString& name) const { return testenv::readFile(path(name)); }
  void write(const QString& name, const QByteArray& content) const { ASSERT_TRUE(testenv::writeFile(path(name), content)); }
  QStringList names() const {
    QStringList list;
    for (const QString& file : log_.allFiles()) list << QFileInfo(file).fileName();
    return list;
  }

  QTemporaryDir dir_;
  ActivityLog log_{dir_.path()};
};

QList<double> moments(const QList<ActivityEvent>& events) {
  QList<double> list;
  for (const ActivityEvent& e : events) list << e.moment().value_or(-1);
  return list;
}

}  // namespace

TEST_F(ActivityLogTest, FirstAppendCreatesAPrivateFolderAndFileAndLaterOnesAddToItsEnd) {
  ActivityLog log(path("state/activity"));
  EXPECT_TRUE(log.allFiles().isEmpty());
  EXPECT_TRUE(log.events(0, 1e10).isEmpty());
  EXPECT_EQ(log.lastAnchorOnDisk(), std::nullopt);
  const double at = localMoment(2026, 3, 14);
  log.append({ActivityEvent::heartbeat(at)});
  log.append({ActivityEvent::heartbeat(at + 60), ActivityEvent::ended(at + 61, "S")});
  const QString file = path("state/activity/2026-03.jsonl");
  EXPECT_EQ(testenv::readFile(file),
            line(ActivityEvent::heartbeat(at)) + line(ActivityEvent::heartbeat(at + 60)) +
                line(ActivityEvent::ended(at + 61, "S")));
  EXPECT_EQ(modeOf(path("state/activity")), 0700u);
  EXPECT_EQ(modeOf(file), 0600u);
  // An empty batch and records without a moment write nothing.
  ActivityEvent noMoment;
  noMoment.rawKind = "hb";
  log.append({});
  log.append({noMoment});
  EXPECT_EQ(log.events(0, 1e10).size(), 3);
}

// Its own ctest entry runs it with TZ=America/Sao_Paulo (tests.cmake), where the month ends three
// hours before it ends in UTC.
TEST(ActivityLogSaoPaulo, ABatchAcrossTheMonthsEndLandsInTwoFilesByLocalTime) {
  if (qgetenv("TZ") != "America/Sao_Paulo") GTEST_SKIP() << "runs under TZ=America/Sao_Paulo";
  QTemporaryDir dir;
  ActivityLog log(dir.path());
  const double midnight = 1743476400;  // 2025-04-01 00:00 at -03:00, 03:00 UTC
  ASSERT_EQ(localMoment(2025, 4, 1, 0, 0), midnight);
  const auto gap = ActivityEvent::gap(midnight - 120, midnight + 300, ActivityEvent::GapReason::sleep);
  log.append({ActivityEvent::heartbeat(midnight - 30), gap, ActivityEvent::heartbeat(midnight + 310)});
  EXPECT_EQ(testenv::readFile(dir.filePath("2025-03.jsonl")), line(ActivityEvent::heartbeat(midnight - 30)) + line(gap));
  EXPECT_EQ(testenv::readFile(dir.filePath("2025-04.jsonl")), line(ActivityEvent::heartbeat(midnight + 310)));
  EXPECT_EQ(ActivityLog::monthKey(midnight - 1), "2025-03");
}

TEST_F(ActivityLogTest, AfterATornLastLineTheNextRecordStartsOnItsOwnLine) {
  const double at = localMoment(2026, 5, 2);
  const QByteArray torn = line(ActivityEvent::heartbeat(at)) + R"({"v":1,"k":"hb","a)";
  write("2026-05.jsonl", torn);
  EXPECT_EQ(log_.lastAnchorOnDisk(), at);
  log_.append({ActivityEvent::heartbeat(at + 60)});
  EXPECT_EQ(bytes("2026-05.jsonl"), torn + "\n" + line(ActivityEvent::heartbeat(at + 60)));
  EXPECT_EQ(moments(log_.events(at - 1, at + 100)), (QList<double>{at, at + 60}));
}

// The run as an unprivileged user that the read-only test starts when it runs as root.
TEST(ActivityLogProbe, AppendAsUnprivilegedUser) {
  const QByteArray folder = qgetenv("AMBREL_ACTIVITY_PROBE");
  if (folder.isEmpty()) GTEST_SKIP() << "started by ReadOnlyMonthFileStaysByteIdentical";
  ActivityLog log(QString::fromLocal8Bit(folder));
  log.append({ActivityEvent::heartbeat(localMoment(2026, 4, 30)), ActivityEvent::heartbeat(localMoment(2026, 5, 1))});
}

TEST_F(ActivityLogTest, ReadOnlyMonthFileStaysByteIdenticalAndOnlyItsRecordsAreLost) {
  // A folder anyone may write in, holding a month file only its owner may write.
  QByteArray folder = QFile::encodeName(QDir::tempPath() + "/ambrel-activity-XXXXXX");
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const QString dir = QFile::decodeName(folder);
  auto cleanup = qScopeGuard([&] { QDir(dir).removeRecursively(); });
  ::chmod(folder.constData(), 0777);
  const QByteArray original = line(ActivityEvent::heartbeat(localMoment(2026, 4, 1)));
  ASSERT_TRUE(testenv::writeFile(dir + "/2026-04.jsonl", original));
  ::chmod(QFile::encodeName(dir + "/2026-04.jsonl").constData(), 0444);
  if (::geteuid() != 0) {
    ActivityLog(dir).append({ActivityEvent::heartbeat(localMoment(2026, 4, 30)), ActivityEvent::heartbeat(localMoment(2026, 5, 1))});
  } else {
    // Root writes through any mode: append as nobody instead.
    ::chmod(QFile::encodeName(dir + "/2026-04.jsonl").constData(), 0644);
    const auto run = testenv::runAsNobody("ActivityLogProbe.AppendAsUnprivilegedUser", {{"AMBREL_ACTIVITY_PROBE", dir}});
    if (!run || !run->passed())
      GTEST_SKIP() << "the unprivileged user cannot run this test program: "
                   << (run ? run->err.right(300).toStdString() : std::string("no setpriv"));
  }
  EXPECT_EQ(testenv::readFile(dir + "/2026-04.jsonl"), original);
  EXPECT_EQ(testenv::readFile(dir + "/2026-05.jsonl"), line(ActivityEvent::heartbeat(localMoment(2026, 5, 1))));
}

TEST_F(ActivityLogTest, PruneKeepsTheMonthOfTheCutoffAndAStrayFileThatTheAnchorReads) {
  for (int month = 1; month <= 6; ++month)
    write(QString::asprintf("2026-%02d.jsonl", month), line(ActivityEvent::heartbeat(localMoment(2026, month, 5))));
  write("zz.jsonl", line(ActivityEvent::heartbeat(42)));
  write("notes.txt", "not a month");
  log_.prune(localMoment(2026, 6, 10));
  EXPECT_EQ(names(), (QStringList{"2026-02.jsonl", "2026-03.jsonl", "2026-04.jsonl", "2026-05.jsonl", "2026-06.jsonl",
                                  "zz.jsonl"}));
  EXPECT_EQ(log_.lastAnchorOnDisk(), 42.0);
  // Its records sort after every month and are never returned.
  EXPECT_EQ(log_.events(0, localMoment(2026, 12, 31)).size(), 5);
  EXPECT_EQ(log_.files(localMoment(2026, 3, 1), localMoment(2026, 4, 30)).size(), 2);
}

TEST_F(ActivityLogTest, TheAnchorIsTheLastReadableLineAndAGapGivesItsTo) {
  struct Case {
    QByteArray content;
    std::optional<double> anchor;
  };
  const QByteArray hb = line(ActivityEvent::heartbeat(100));
  const QByteArray gap = line(ActivityEvent::gap(150, 400, ActivityEvent::GapReason::sleep));
  const QByteArray many = QByteArray(hb).repeated(5000);  // past several backward chunks
  const Case cases[] = {
      {hb + R"({"v":1,"k":"hb","at":2)", 100},
      {hb + gap, 400},
      {hb + gap + "\n\n", 400},
      {hb + "{\"v\":1,\"k\":\"x\"}\n", 100},         // neither `to` nor `at`
      {hb + "{\"v\":1,\"k\":\"hb\",\"at\":\"9\"}\n", 100},  // does not read
      {many + line(ActivityEvent::heartbeat(7)), 7},
      {many + line(ActivityEvent::heartbeat(7)) + QByteArray(3 << 20, 'x'), 7},  // a huge torn tail
      {many + QByteArray(3 << 20, 'x') + "\n" + "garbage", 100},
      {line(ActivityEvent::heartbeat(7)), 7},
      {"", std::nullopt},
      {"garbage\n", std::nullopt},
  };
  for (const Case& c : cases) {
    write("2026-07.jsonl", c.content);
    EXPECT_EQ(log_.lastAnchorOnDisk(), c.anchor) << c.content.right(60).toStdString();
  }
}

TEST_F(ActivityLogTest, EventsKeepRecordsAtTheRangesEndsAndGapsThatOverlapIt) {
  const double since = localMoment(2026, 8, 10, 9);
  const double until = localMoment(2026, 8, 10, 18);
  using Why = ActivityEvent::GapReason;
  log_.append({ActivityEvent::gap(localMoment(2026, 7, 31), since + 10, Why::sleep),  // in July's file
               ActivityEvent::heartbeat(since - 1), ActivityEvent::heartbeat(since),
               ActivityEvent::gap(since - 100, since + 100, Why::appIdle),
               ActivityEvent::gap(since - 100, until + 100, Why::clockJump),
               ActivityEvent::gap(since - 100, since - 1, Why::sleep), ActivityEvent::heartbeat(until),
               ActivityEvent::gap(until, until + 5, Why::sleep), ActivityEvent::heartbeat(until + 1)});
  EXPECT_EQ(names(), (QStringList{"2026-07.jsonl", "2026-08.jsonl"}));
  EXPECT_EQ(moments(log_.events(since, until)), (QList<double>{since, since - 100, since - 100, until, until}));
}

TEST_F(ActivityLogTest, DamagedLinesAreSkippedAndNothingElseIsLost) {
  const double at = localMoment(2026, 9, 3);
  QByteArray content;
  content += line(ActivityEvent::heartbeat(at));
  content += R"({"v":1,"k":"hb","at":)" "\n";
  content += "{\"v\":1,\"k\":\"seen\",\"at\":1,\"sid\":\"\xc3\x28\"}\n";  // not UTF-8
  content += "null\n";
  content += line(ActivityEvent::heartbeat(at + 1));
  content += "{\"v\":1,\"k\":\"seen\",\"at\":" + QByteArray::number(at + 2) + ",\"name\":\"" +
             QByteArray(10 << 20, 'n') + "\"}\n";  // 10 MB: past the line limit
  content += line(ActivityEvent::heartbeat(at + 3));
  write("2026-09.jsonl", content);
  EXPECT_EQ(moments(log_.events(at - 10, at + 10)), (QList<double>{at, at + 1, at + 3}));
  EXPECT_EQ(log_.lastAnchorOnDisk(), at + 3);
}

TEST_F(ActivityLogTest, AFolderThatIsAFileHoldsNothingAndTakesNothing) {
  write("plain", "not a folder");
  ActivityLog log(path("plain"));
  log.append({ActivityEvent::heartbeat(localMoment(2026, 1, 1))});
  EXPECT_EQ(bytes("plain"), "not a folder");
  EXPECT_TRUE(log.allFiles().isEmpty());
  EXPECT_TRUE(log.events(0, 1e12).isEmpty());
  EXPECT_EQ(log.lastAnchorOnDisk(), std::nullopt);
  log.prune(localMoment(2026, 6, 1));
}

TEST(ActivityLogMonthKey, KeysSortAsTextInTimeOrder) {
  EXPECT_EQ(ActivityLog::monthKey(localMoment(2026, 3, 1, 0, 0, 1)), "2026-03");
  EXPECT_EQ(ActivityLog::monthKey(localMoment(999, 12, 31)), "0999-12");
  EXPECT_LT(ActivityLog::monthKey(localMoment(2026, 9, 30)), ActivityLog::monthKey(localMoment(2026, 10, 1)));
  EXPECT_EQ(ActivityLog::monthKey(std::numeric_limits<double>::infinity()), QString());
}

#include "groups/conflict_detector.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QFile>

#include <sys/stat.h>

#include "conflict_test_support.h"
#include "groups/file_activity_monitor.h"

using conflicttest::summary;
using grouptest::live;
using Evidence = FileConflict::Evidence;

namespace {

using Participants = QMap<QString, Evidence>;

struct DetectionCase {
  const char* name;
  QList<LiveSession> live;
  // Summaries by session id, with the seconds since their last activity.
  QList<std::tuple<QString, qint64, QStringList>> summaries;
  QStringList writes;
  QMap<QString, Participants> expected;
};

class ConflictDetectorTest : public ::testing::Test, protected conflicttest::DetectorFixture {
 protected:
  QList<SessionSummary> summariesOf(const DetectionCase& c) const {
    QList<SessionSummary> out;
    for (const auto& [id, age, files] : c.summaries) out.append(summary(id, ago(age), files));
    return out;
  }
};

TEST_F(ConflictDetectorTest, DetectionTable) {
  const Evidence T = Evidence::transcript, S = Evidence::soleOwner;
  const QList<DetectionCase> cases{
      {"both transcripts list the file, no write seen",
       {live("a", "/p"), live("b", "/q")},
       {{"a", 10, {"/p/a.swift"}}, {"b", 20, {"/p/a.swift"}}},
       {},
       {{"/p/a.swift", {{"a", T}, {"b", T}}}}},
      {"two owners of a write and no transcript",
       {live("a", "/p"), live("b", "/p")},
       {{"a", 10, {}}, {"b", 10, {}}},
       {"/p/x.swift"},
       {}},
      {"a sole owner and a transcript",
       {live("a", "/p"), live("b", "/q")},
       {{"a", 10, {}}, {"b", 10, {"/p/x.swift"}}},
       {"/p/x.swift"},
       {{"/p/x.swift", {{"a", S}, {"b", T}}}}},
      {"the transcript's session was last active 901 s ago",
       {live("a", "/p"), live("b", "/q")},
       {{"a", 10, {}}, {"b", 901, {"/p/x.swift"}}},
       {"/p/x.swift"},
       {}},
      {"a folder ending in a slash owns what lies below it",
       {live("a", "/p/"), live("b", "/q")},
       {{"b", 10, {"/p/a"}}},
       {"/p/a"},
       {{"/p/a", {{"a", S}, {"b", T}}}}},
      {"/p does not own /pq/a",
       {live("a", "/p"), live("b", "/q")},
       {{"b", 10, {"/pq/a"}}},
       {"/pq/a"},
       {}},
      {"nested folders are two owners: only transcripts count",
       {live("a", "/p"), live("b", "/p/sub")},
       {{"a", 10, {"/p/sub/f"}}, {"b", 10, {}}},
       {"/p/sub/f", "/p/sub/g"},
       {}},
      {"nested folders with both transcripts",
       {live("a", "/p"), live("b", "/p/sub")},
       {{"a", 10, {"/p/sub/f"}}, {"b", 10, {"/p/sub/f"}}},
       {"/p/sub/f"},
       {{"/p/sub/f", {{"a", T}, {"b", T}}}}},
      {"two summaries of one session unite their files and keep the later activity",
       {live("a", "/p"), live("b", "/q")},
       {{"a", 5000, {"/p/a"}}, {"a", 10, {}}, {"b", 10, {"/p/a"}}},
       {},
       {{"/p/a", {{"a", T}, {"b", T}}}}},
      {"an inactive session whose folder saw the write and whose transcript lists it",
       {live("a", "/p"), live("b", "/q")},
       {{"a", 5000, {"/p/x"}}, {"b", 10, {"/p/x"}}},
       {"/p/x"},
       {{"/p/x", {{"a", T}, {"b", T}}}}},
      {"relative paths of two projects are no evidence",
       {live("a", "/p"), live("b", "/q")},
       {{"a", 10, {"README.md"}}, {"b", 10, {"README.md"}}},
       {},
       {}},
      {"a session without a folder never takes part",
       {live("a", ""), live("b", "/q"), live("c", "/r")},
       {{"a", 10, {"/q/f"}}, {"b", 10, {}}, {"c", 10, {"/q/f"}}},
       {"/q/f"},
       {{"/q/f", {{"b", S}, {"c", T}}}}},
      {"a session without a summary can only be a sole owner",
       {live("a", "/p"), live("b", "/q")},
       {{"b", 10, {"/p/f", "/q/g"}}},
       {"/p/f"},
       {{"/p/f", {{"a", S}, {"b", T}}}}},
  };
  for (const DetectionCase& c : cases) {
    make();
    detector->monitor().record(c.writes);
    detector->refresh(c.live, summariesOf(c));
    QMap<QString, Participants> got;
    for (const FileConflict& conflict : detector->conflicts()) got.insert(conflict.path, conflict.participants);
    EXPECT_EQ(got, c.expected) << c.name;
  }
}

TEST_F(ConflictDetectorTest, ConflictsComeLatestWriteFirstWithTheirCounters) {
  detector->monitor().record({"/p/old"});
  clock.advance(30);
  detector->monitor().record({"/p/new", "/p/noise.log"});
  const QList<LiveSession> sessions{live("a", "/p"), live("b", "/q")};
  detector->refresh(sessions, {summary("a", ago(100), {}), summary("b", ago(100), {"/p/old", "/p/new"})});
  ASSERT_EQ(detector->conflicts().size(), 2);
  EXPECT_EQ(detector->conflicts()[0].path, QStringLiteral("/p/new"));
  EXPECT_EQ(detector->conflicts()[0].lastWrite, now());
  EXPECT_EQ(detector->conflicts()[1].path, QStringLiteral("/p/old"));
  EXPECT_EQ(detector->observedWrites(), 2);
  EXPECT_EQ(detector->watchedRoots(), 2);
  EXPECT_EQ(detector->conflicts(QStringLiteral("b")).size(), 2);
  EXPECT_TRUE(detector->conflicts(QStringLiteral("nobody")).isEmpty());

  // A second session in /p: "a" is no longer the sole owner of what was written there.
  detector->refresh({live("a", "/p"), live("b", "/q"), live("c", "/p")},
                    {summary("a", ago(100), {}), summary("b", ago(100), {"/p/old", "/p/new"})});
  EXPECT_TRUE(detector->conflicts().isEmpty());

  detector->refresh({}, {});
  EXPECT_TRUE(detector->conflicts().isEmpty());
  EXPECT_EQ(detector->watchedRoots(), 0);
  EXPECT_EQ(detector->monitor().watcher(), nullptr);
  EXPECT_TRUE(detector->contractBreaks().isEmpty());
}

// Two sessions in different folders that both list one real file, each with its own edits.
class RegionTest : public ConflictDetectorTest {
 protected:
  void SetUp() override {
    QString text;
    for (int i = 1; i <= 20; ++i) text += QStringLiteral("line %1 of the shared file\n").arg(i);
    ASSERT_TRUE(testenv::writeFile(file_, text.toUtf8()));
  }
  QString lines(int first, int last) const {
    QStringList out;
    for (int i = first; i <= last; ++i) out << QStringLiteral("line %1 of the shared file").arg(i);
    return out.join(u'\n');
  }
  void edits(const QString& id, const QByteArray& lines) { transcripts::write(conflicttest::transcriptPath(id), lines); }
  void refreshBoth() {
    detector->refresh({live(a_, "/p"), live(b_, "/q")},
                      {summary(a_, ago(10), {file_}), summary(b_, ago(10), {file_})});
  }

  QString file_ = folder + QStringLiteral("/shared.txt");
  QString a_ = conflicttest::uniqueId("ra"), b_ = conflicttest::uniqueId("rb");
};

TEST_F(RegionTest, EditsThreeLinesApartAreSuppressedAndNearerOnesPublished) {
  edits(a_, conflicttest::editOf(file_, "x", lines(10, 12)));
  edits(b_, conflicttest::editOf(file_, "y", lines(3, 6)));
  refreshBoth();
  EXPECT_TRUE(detector->conflicts().isEmpty());
  EXPECT_EQ(detector->suppressedByRegion(), 1);

  clock.advance(1);
  edits(b_, conflicttest::editOf(file_, "y", lines(3, 7)));
  refreshBoth();
  ASSERT_EQ(detector->conflicts().size(), 1);
  EXPECT_EQ(detector->suppressedByRegion(), 0);

  // The answer follows the file too: the same edits now stand apart again.
  QString moved;
  for (int i = 1; i <= 7; ++i) moved += QStringLiteral("line %1 of the shared file\n").arg(i);
  for (int i = 1; i <= 6; ++i) moved += QStringLiteral("padding %1\n").arg(i);
  for (int i = 10; i <= 12; ++i) moved += QStringLiteral("line %1 of the shared file\n").arg(i);
  ASSERT_TRUE(testenv::writeFile(file_, moved.toUtf8()));
  refreshBoth();
  EXPECT_TRUE(detector->conflicts().isEmpty());
}

TEST_F(RegionTest, AWholeWriteATextNotFoundOrAnEmptyFileArePublished) {
  const QByteArray write = transcripts::toolCall("2026-01-01T00:00:00Z", "w", "Write", QJsonObject{{"file_path", file_}});
  edits(a_, conflicttest::editOf(file_, "x", lines(10, 12)) + write);
  edits(b_, conflicttest::editOf(file_, "y", lines(3, 4)));
  refreshBoth();
  EXPECT_EQ(detector->conflicts().size(), 1);
  edits(a_, conflicttest::editOf(file_, "x", QStringLiteral("a text that is nowhere in the file")));
  refreshBoth();
  EXPECT_EQ(detector->conflicts().size(), 1);
  edits(a_, conflicttest::editOf(file_, "x", lines(10, 12)));
  ASSERT_TRUE(testenv::writeFile(file_, {}));
  refreshBoth();
  EXPECT_EQ(detector->conflicts().size(), 1);
  EXPECT_EQ(detector->suppressedByRegion(), 0);
}

TEST_F(RegionTest, AFifoAFolderOrAHugeFileAtTheConflictPathIsPublishedWithoutWaiting) {
  edits(a_, conflicttest::editOf(file_, "x", lines(10, 12)));
  edits(b_, conflicttest::editOf(file_, "y", lines(3, 4)));
  QElapsedTimer reference;
  reference.start();
  refreshBoth();
  const qint64 regularMs = reference.elapsed();
  ASSERT_TRUE(detector->conflicts().isEmpty());  // a readable file: the regions stand apart

  const auto replaceWith = [this](const std::function<void()>& make) {
    QFile::remove(file_);
    make();
  };
  const std::function<void()> makers[] = {
      [this] { ASSERT_EQ(::mkfifo(QFile::encodeName(file_).constData(), 0600), 0); },
      [this] { ASSERT_TRUE(QDir().mkpath(file_)); },
      [this] {
        QFile big(file_);
        ASSERT_TRUE(big.open(QIODevice::WriteOnly));
        ASSERT_TRUE(big.resize(100 * 1024 * 1024));
      },
  };
  for (const auto& make : makers) {
    QDir(file_).removeRecursively();
    replaceWith(make);
    clock.advance(1);
    QElapsedTimer timer;
    timer.start();
    refreshBoth();
    // A blocking read would hang here; reading 100 MB would take far longer than a plain pass.
    EXPECT_LT(timer.elapsed(), regularMs + 2000);
    EXPECT_EQ(detector->conflicts().size(), 1);
  }
}

}  // namespace

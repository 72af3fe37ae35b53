#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QSignalSpy>
#include <QThread>
#include <unistd.h>

#include "catalog/cc_transcript.h"
#include "scm/agent_edit_diff_builder.h"
#include "scm/recent_work_cache.h"
#include "scm_repo_fixture.h"
#include "support/transcript_files.h"

using EditExtractor::Change;
using FileEdits = AgentEditDiffBuilder::FileEdits;
using Kind = DiffLine::Kind;

namespace {

QStringList textsOf(const QList<DiffLine>& lines) {
  QStringList texts;
  for (qsizetype i = 0; i < lines.size(); ++i) {
    EXPECT_EQ(lines[i].id, i);
    EXPECT_NE(lines[i].kind, Kind::context);
    texts.append(lines[i].text);
  }
  return texts;
}

QByteArray editRecord(int n, const QString& file, const QString& old, const QString& replacement) {
  return transcripts::toolCall(QStringLiteral("2026-01-01T00:00:%1Z").arg(n % 60, 2, 10, QLatin1Char('0')),
                               QStringLiteral("t%1").arg(n), QStringLiteral("Edit"),
                               {{"file_path", file}, {"old_string", old}, {"new_string", replacement}});
}

}  // namespace

TEST(AgentEditDiffBuilder, EachChangeIsAHunkOfRemovedThenAddedLines) {
  EXPECT_TRUE(AgentEditDiffBuilder::buildLines(QStringLiteral("a.txt"), {}).isEmpty());
  EXPECT_EQ(textsOf(AgentEditDiffBuilder::buildLines(QStringLiteral("src/a.txt"), {Change{{}, "x\ny", "z"}})),
            (QStringList{"diff --git a/src/a.txt b/src/a.txt", "@@ session edit @@", "-x", "-y", "+z"}));
  // A deletion ends with one empty add line, an insertion starts with one empty remove line;
  // three entries of one multi-edit give three hunks in their order.
  EXPECT_EQ(textsOf(AgentEditDiffBuilder::buildLines(QStringLiteral("f"), {Change{{}, "gone", ""}, Change{{}, "", "new\r"},
                                                                          Change{{}, "3", "three"}})),
            (QStringList{"diff --git a/f b/f", "@@ session edit @@", "-gone", "+", "@@ session edit @@", "-", "+new\r",
                         "@@ session edit @@", "-3", "+three"}));
}

// Edits, a whole-file write, a file edited and later written, a file outside the worktree, a
// neighbour whose name starts with the worktree's, a link into it and the worktree itself.
TEST(AgentEditDiffBuilder, SectionsAndWriteOnlyFilesOfOneWorktree) {
  scmtest::ScmRepo repos;
  const QString repo = repos.path(QStringLiteral("repo"));
  QDir().mkpath(repo + QStringLiteral("/src"));
  QDir().mkpath(repos.path(QStringLiteral("repo-worktrees/f")));
  ASSERT_EQ(::symlink((repo + QStringLiteral("/src")).toUtf8().constData(), repos.path(QStringLiteral("into")).toUtf8().constData()), 0);
  EditExtractor::RecentWork work;
  work.changes = {Change{repo + "/src/a.txt", "1", "2"}, Change{repos.path("into/a.txt"), "2", "3"},
                  Change{repo + "/B.txt", "b", "B"}, Change{repo + "/a.txt", "a", "A"},
                  Change{repos.path("repo-worktrees/f/a.txt"), "n", "N"}, Change{repo, "w", "W"},
                  Change{repos.path("elsewhere.txt"), "e", "E"}};
  work.files = {repo + "/src/a.txt", repo + "/B.txt", repo + "/a.txt", repo + "/written.txt", repos.path("repo-worktrees/f/w.txt"),
                repos.path("elsewhere.txt")};
  const QList<DiffFileSection> sections = AgentEditDiffBuilder::sections(work, repo);
  QStringList paths;
  for (const DiffFileSection& section : sections) paths.append(section.path);
  EXPECT_EQ(paths, (QStringList{"B.txt", "a.txt", "src/a.txt"}));
  EXPECT_EQ(textsOf(sections[2].lines), (QStringList{"diff --git a/src/a.txt b/src/a.txt", "@@ session edit @@", "-1", "+2",
                                                     "@@ session edit @@", "-2", "+3"}));
  EXPECT_EQ(AgentEditDiffBuilder::writeOnlyFiles(work, repo), QStringList{"written.txt"});

  EXPECT_EQ(AgentEditDiffBuilder::fileEdits(work, repo + "/written.txt").kind, FileEdits::Kind::writeOnly);
  EXPECT_EQ(AgentEditDiffBuilder::fileEdits(work, repo + "/never.txt"), FileEdits{});
  const FileEdits outside = AgentEditDiffBuilder::fileEdits(work, repos.path("elsewhere.txt"));
  EXPECT_EQ(outside.kind, FileEdits::Kind::edits);
  EXPECT_EQ(outside.changes.size(), 1);
  EXPECT_EQ(AgentEditDiffBuilder::fileEdits(work, repo + "/src/a.txt").changes.size(), 2);
}

TEST(AgentEditDiffBuilder, ASessionWithoutATranscriptTouchedNothing) {
  EXPECT_TRUE(AgentEditDiffBuilder::sections(QStringLiteral("no-such-session"), QStringLiteral("/w")).isEmpty());
  EXPECT_TRUE(AgentEditDiffBuilder::writeOnlyFiles(QStringLiteral("no-such-session"), QStringLiteral("/w")).isEmpty());
  EXPECT_EQ(AgentEditDiffBuilder::fileEdits(QStringLiteral("no-such-session"), QStringLiteral("/w/a")).kind,
            FileEdits::Kind::untouched);
}

// Only the last 60 changes count: a file whose edits are all older is write-only.
TEST(AgentEditDiffBuilder, EditsOlderThanTheLastSixtyLeaveTheFileWriteOnly) {
  const QString id = QStringLiteral("sixty");
  const QString transcript = CCTranscript::likelyPath(QStringLiteral("/w"), id);
  QByteArray lines = editRecord(0, QStringLiteral("/w/old.txt"), QStringLiteral("o"), QStringLiteral("O"));
  for (int n = 1; n <= 60; ++n) lines += editRecord(n, QStringLiteral("/w/new.txt"), QString::number(n), QStringLiteral("x"));
  QDir().mkpath(QFileInfo(transcript).path());
  transcripts::write(transcript, lines);
  EXPECT_EQ(AgentEditDiffBuilder::fileEdits(id, QStringLiteral("/w/old.txt")).kind, FileEdits::Kind::writeOnly);
  EXPECT_EQ(AgentEditDiffBuilder::writeOnlyFiles(id, QStringLiteral("/w")), QStringList{"old.txt"});
  EXPECT_EQ(AgentEditDiffBuilder::fileEdits(id, QStringLiteral("/w/new.txt")).changes.size(), 60);
}

TEST(RecentWorkCache, AnUnchangedTranscriptIsReadOnceAndAnAppendedRecordIsSeen) {
  const QString id = QStringLiteral("cached");
  const QString transcript = CCTranscript::likelyPath(QStringLiteral("/w"), id);
  QDir().mkpath(QFileInfo(transcript).path());
  transcripts::write(transcript, editRecord(1, QStringLiteral("/w/a.txt"), QStringLiteral("a"), QStringLiteral("b")));
  RecentWorkCache cache;
  QSignalSpy changed(&cache, &RecentWorkCache::workChanged);
  EXPECT_EQ(cache.work(id), nullptr);  // nothing until the reading arrives
  ASSERT_TRUE(scmtest::eventually([&] { return cache.work(id) != nullptr; }));
  EXPECT_EQ(cache.work(id)->changes.size(), 1);
  for (int ask = 0; ask < 5; ++ask) {
    cache.work(id);
    QThread::msleep(20);
    QCoreApplication::processEvents();
  }
  EXPECT_EQ(cache.reads(), 1);
  transcripts::append(transcript, editRecord(2, QStringLiteral("/w/b.txt"), QStringLiteral("c"), QStringLiteral("d")));
  ASSERT_TRUE(scmtest::eventually([&] {
    const EditExtractor::RecentWork* work = cache.work(id);
    return work && work->changes.size() == 2;
  }));
  EXPECT_EQ(cache.reads(), 2);
  EXPECT_EQ(changed.size(), 2);
}

TEST(RecentWorkCache, LinesThatAreNotObjectsOrHugeAreSkipped) {
  const QString id = QStringLiteral("junk");
  const QString transcript = CCTranscript::likelyPath(QStringLiteral("/w"), id);
  QDir().mkpath(QFileInfo(transcript).path());
  QByteArray lines = "[1,2,3]\n\"text\"\nnot json at all\n";
  lines += editRecord(1, QStringLiteral("/w/a.txt"), QStringLiteral("a"), QStringLiteral("b"));
  lines += QByteArray(10 * 1024 * 1024, 'x') + '\n';
  lines += editRecord(2, QStringLiteral("/w/c.txt"), QStringLiteral("c"), QStringLiteral("d"));
  transcripts::write(transcript, lines);
  const QList<DiffFileSection> sections = AgentEditDiffBuilder::sections(id, QStringLiteral("/w"));
  ASSERT_EQ(sections.size(), 1);  // the first edit is beyond the last 4 MiB
  EXPECT_EQ(sections[0].path, QStringLiteral("c.txt"));
}

#include "groups/edit_extractor.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonArray>
#include <QJsonObject>

#include "groups/edit_regions.h"
#include "groups/transcript_edits.h"
#include "support/test_env.h"
#include "support/transcript_files.h"

namespace {

constexpr qint64 kTail = EditExtractor::kTailBytes;

// A transcript of a fresh session id, where the agent keeps it.
struct Transcript {
  QString sessionId;
  QString path;
};

Transcript freshTranscript() {
  static int counter = 0;
  const QString id = QStringLiteral("edits-%1").arg(++counter);
  const QString folder = testenv::home() + QStringLiteral("/.claude/projects/-w-p");
  QDir().mkpath(folder);
  return {id, folder + u'/' + id + QStringLiteral(".jsonl")};
}

QJsonObject edit(const QString& file, const QString& oldText, const QString& newText) {
  return {{"file_path", file}, {"old_string", oldText}, {"new_string", newText}};
}

QByteArray editLine(const QString& file, const QString& oldText = QStringLiteral("a"),
                    const QString& newText = QStringLiteral("b"), const char* at = "2025-03-01T10:20:30Z") {
  return transcripts::toolCall(QString::fromLatin1(at), QStringLiteral("t"), QStringLiteral("Edit"),
                               edit(file, oldText, newText));
}

// A line that names no tool, exactly `bytes` long with its line feed.
QByteArray filler(qint64 bytes) {
  const QByteArray head = R"({"type":"user","pad":")";
  const QByteArray tail = "\"}\n";
  return head + QByteArray(bytes - head.size() - tail.size(), 'a') + tail;
}

QStringList files(const Transcript& t) { return EditExtractor::recentWork(t.sessionId, std::nullopt, 60).files; }

TEST(EditExtractorTest, ATailOfExactlyFourMiBKeepsItsFirstLineAndOneByteMoreDropsIt) {
  for (const qint64 extra : {0, 1}) {
    const Transcript t = freshTranscript();
    const QByteArray first = editLine(QStringLiteral("/p/first"));
    const QByteArray last = editLine(QStringLiteral("/p/last"));
    transcripts::write(t.path, first + filler(kTail - first.size() - last.size() + extra) + last);
    ASSERT_EQ(QFileInfo(t.path).size(), kTail + extra);
    const QStringList expected = extra ? QStringList{"/p/last"} : QStringList{"/p/first", "/p/last"};
    EXPECT_EQ(files(t), expected) << extra;
  }
}

TEST(EditExtractorTest, ACutInsideACharacterOrABadLineLosesOnlyThatLine) {
  // The window starts one byte into the em dash of the first line.
  const Transcript cut = freshTranscript();
  const QByteArray first = "{\"type\":\"user\",\"pad\":\"\xE2\x80\x94\"}\n";
  const qint64 dashAt = first.indexOf('\xE2');
  const QByteArray last = editLine(QStringLiteral("/p/after-cut"), QStringLiteral("x \u2014 y"), QStringLiteral("z"));
  const qint64 size = kTail + dashAt + 1;
  transcripts::write(cut.path, first + filler(size - first.size() - last.size()) + last);
  const auto work = EditExtractor::recentWork(cut.sessionId, std::nullopt, 60);
  ASSERT_EQ(work.changes.size(), 1);
  EXPECT_EQ(work.changes.first().old, QStringLiteral("x \u2014 y"));

  const Transcript bad = freshTranscript();
  QByteArray broken = editLine(QStringLiteral("/p/broken"));
  broken.replace("Edit", "Ed\xFFt");
  transcripts::write(bad.path, editLine(QStringLiteral("/p/one")) + broken + editLine(QStringLiteral("/p/two")));
  EXPECT_EQ(files(bad), (QStringList{"/p/one", "/p/two"}));
}

TEST(EditExtractorTest, RecordsOfTheWrongShapeAreSkippedOneByOne) {
  const Transcript t = freshTranscript();
  QJsonObject stringContent{{"type", "user"}, {"message", QJsonObject{{"role", "user"}, {"content", "tool_use Edit"}}}};
  QJsonObject mixedContent{{"type", "assistant"},
                           {"message", QJsonObject{{"content", QJsonArray{"tool_use", QJsonObject{{"type", "tool_use"}}}}}}};
  const QByteArray noFile = transcripts::toolCall("2025-03-01T10:00:00Z", "n", "Edit",
                                                  QJsonObject{{"old_string", "a"}, {"new_string", "b"}});
  const QByteArray emptyInput = transcripts::toolCall("2025-03-01T10:00:00Z", "e", "Write", QJsonObject{});
  const QByteArray otherTool = transcripts::toolCall("2025-03-01T10:00:00Z", "r", "Read", QJsonObject{{"file_path", "/p/read"}});
  transcripts::write(t.path, "not json tool_use\n[\"tool_use\"]\n42\n{}\n" + transcripts::line(stringContent) +
                                 transcripts::line(mixedContent) + noFile + emptyInput + otherTool +
                                 editLine(QStringLiteral("/p/kept")));
  const auto work = EditExtractor::recentWork(t.sessionId, std::nullopt, 60);
  EXPECT_EQ(work.files, QStringList{"/p/kept"});
  EXPECT_EQ(work.changes, (QList<EditExtractor::Change>{{"/p/kept", "a", "b"}}));
}

TEST(EditExtractorTest, AHundredMegabyteLineIsCutAwayAndTheLinesAfterItStay) {
  const Transcript t = freshTranscript();
  QByteArray huge = R"({"type":"assistant","message":{"content":[{"type":"tool_use","name":"Edit","input":)"
                    R"({"file_path":"/p/huge","new_string":"b","old_string":")";
  huge += QByteArray(100 * 1024 * 1024, 'x') + "\"}}]}}\n" + editLine(QStringLiteral("/p/small"));
  transcripts::write(t.path, huge);
  huge.clear();
  EXPECT_EQ(files(t), QStringList{"/p/small"});
}

TEST(EditExtractorTest, SinceKeepsRecordsStampedAtOrAfterItInEitherInternetForm) {
  const Transcript t = freshTranscript();
  QJsonObject unstamped{{"type", "assistant"},
                        {"message", QJsonObject{{"content", QJsonArray{QJsonObject{
                                                    {"type", "tool_use"}, {"name", "Edit"}, {"input", edit("/p/none", "a", "b")}}}}}}};
  transcripts::write(t.path, editLine("/p/fraction", "a", "b", "2025-03-01T10:20:30.123Z") +
                                 editLine("/p/whole", "a", "b", "2025-03-01T10:20:30Z") +
                                 editLine("/p/space", "a", "b", "2025-03-01 10:20:30") +
                                 editLine("/p/early", "a", "b", "2025-03-01T10:20:29.999Z") + transcripts::line(unstamped));
  const QDateTime since = QDateTime::fromString(QStringLiteral("2025-03-01T10:20:30Z"), Qt::ISODate);
  EXPECT_EQ(EditExtractor::recentWork(t.sessionId, since, 60).files, (QStringList{"/p/fraction", "/p/whole"}));
  EXPECT_EQ(files(t), (QStringList{"/p/fraction", "/p/whole", "/p/space", "/p/early", "/p/none"}));
  EXPECT_EQ(EditExtractor::timestamp(QJsonObject{{"timestamp", "2025-03-01T10:20:30.123Z"}}),
            QDateTime::fromMSecsSinceEpoch(1740824430123, Qt::UTC));
  EXPECT_FALSE(EditExtractor::timestamp(QJsonObject{{"timestamp", 1740824430}}));
}

TEST(EditExtractorTest, ChangesComeOldestFirstLimitedToTheLatestAndFilesListEveryFileOnce) {
  const Transcript t = freshTranscript();
  QByteArray lines;
  for (int i = 0; i < 100; ++i)
    lines += editLine(QStringLiteral("/p/f%1").arg(i % 7), QString::number(i), QStringLiteral("n"));
  lines += transcripts::toolCall("2025-03-01T10:00:00Z", "w", "Write", QJsonObject{{"file_path", "/p/whole"}, {"content", "x"}});
  transcripts::write(t.path, lines);
  const auto work = EditExtractor::recentWork(t.sessionId, std::nullopt, 60);
  ASSERT_EQ(work.changes.size(), 60);
  EXPECT_EQ(work.changes.first().old, QStringLiteral("40"));
  EXPECT_EQ(work.changes.last().old, QStringLiteral("99"));
  EXPECT_EQ(work.files, (QStringList{"/p/f0", "/p/f1", "/p/f2", "/p/f3", "/p/f4", "/p/f5", "/p/f6", "/p/whole"}));
  EXPECT_TRUE(EditExtractor::recentWork(t.sessionId, std::nullopt, 0).changes.isEmpty());
}

TEST(EditExtractorTest, MultiEditGivesTheTopLevelChangeThenEachEditAndWriteMakesInsertedAbsent) {
  const Transcript t = freshTranscript();
  const QJsonObject multi{{"file_path", "/p/m"},
                          {"old_string", "top"},
                          {"new_string", "TOP"},
                          {"edits", QJsonArray{QJsonObject{{"old_string", "one"}, {"new_string", "ONE"}},
                                               QJsonObject{{"new_string", "ONLY-NEW"}},
                                               QJsonObject{{"old_string", "two"}, {"new_string", "TWO"}}}}};
  transcripts::write(t.path, transcripts::toolCall("2025-03-01T10:00:00Z", "m", "MultiEdit", multi) +
                                 editLine("/p/w", "a", "before") +
                                 transcripts::toolCall("2025-03-01T10:00:00Z", "w", "Write", QJsonObject{{"file_path", "/p/w"}}) +
                                 editLine("/p/w", "b", "after"));
  const auto work = EditExtractor::recentWork(t.sessionId, std::nullopt, 60);
  EXPECT_EQ(work.changes, (QList<EditExtractor::Change>{
                              {"/p/m", "top", "TOP"}, {"/p/m", "one", "ONE"}, {"/p/m", "two", "TWO"},
                              {"/p/w", "a", "before"}, {"/p/w", "b", "after"}}));
  EXPECT_EQ(EditExtractor::inserted(t.sessionId, "/p/m"), (QStringList{"TOP", "ONE", "ONLY-NEW", "TWO"}));
  EXPECT_FALSE(EditExtractor::inserted(t.sessionId, "/p/w"));
  EXPECT_FALSE(EditExtractor::inserted(t.sessionId, "/p/untouched"));
  EXPECT_FALSE(EditExtractor::inserted(QStringLiteral("no-such-session"), "/p/m"));
}

// The incremental parse gives what a fresh read of the same file gives, as the file grows past
// the window and while its last line is still being written.
TEST(EditExtractorTest, AnUpdatedParseEqualsAFreshOne) {
  const Transcript t = freshTranscript();
  TranscriptEdits kept(t.path);
  const auto same = [&] {
    EXPECT_TRUE(kept.update());
    TranscriptEdits fresh(t.path);
    EXPECT_TRUE(fresh.update());
    EXPECT_EQ(EditExtractor::recentWork(kept, std::nullopt, 1000), EditExtractor::recentWork(fresh, std::nullopt, 1000));
    // The per-file totals kept across updates give the distinct texts of a fresh read.
    for (const QString& file : EditExtractor::recentWork(fresh, std::nullopt, 1000).files) {
      const auto all = EditExtractor::inserted(fresh, file);
      const auto distinct = kept.distinctInserted(file);
      ASSERT_EQ(all.has_value(), distinct.has_value()) << file.toStdString();
      if (all) {
        EXPECT_EQ(QSet<QString>(all->cbegin(), all->cend()), QSet<QString>(distinct->cbegin(), distinct->cend()));
      }
    }
  };
  transcripts::write(t.path, editLine("/p/0"));
  same();
  for (int i = 1; i < 12; ++i) {
    transcripts::append(t.path, filler(512 * 1024) + editLine(QStringLiteral("/p/%1").arg(i % 3), "a", QString::number(i)));
    same();
  }
  EXPECT_LT(kept.lastReadBytes(), 600 * 1024);  // only what was appended
  const QByteArray open = editLine("/p/unterminated").chopped(1);
  transcripts::append(t.path, open);
  same();
  EXPECT_EQ(files(t).last(), QStringLiteral("/p/unterminated"));
  transcripts::append(t.path, "\n" + editLine("/p/next"));
  same();
  const QStringList all = EditExtractor::recentWork(kept, std::nullopt, 1000).files;
  EXPECT_EQ(all.count(QStringLiteral("/p/unterminated")), 1);
  transcripts::write(t.path, editLine("/p/rewritten"));  // a new file under the old name
  same();
  EXPECT_EQ(EditExtractor::recentWork(kept, std::nullopt, 60).files, QStringList{"/p/rewritten"});
  // Rewritten in place and longer than before: not mistaken for an append.
  transcripts::write(t.path, editLine("/p/rewritten-again", "a longer text than before") + editLine("/p/second"));
  same();
  EXPECT_EQ(EditExtractor::recentWork(kept, std::nullopt, 60).files, (QStringList{"/p/rewritten-again", "/p/second"}));
}

struct RegionCase {
  const char* name;
  QStringList inserted;
  QString content;
  QList<EditRegion> expected;
};

TEST(EditRegionsTest, LocateTable) {
  QString lines;
  for (int i = 1; i <= 14; ++i) lines += QStringLiteral("line number %1 of the file\n").arg(i, 2, 10, QChar(u'0'));
  const EditRegion unknown = EditRegion::unknown();
  const QList<RegionCase> cases{
      {"seven characters after trimming", {"  1234567\n"}, "1234567 and more", {unknown}},
      {"eight characters on the third line", {"\nabcdefgh "}, "one\ntwo\nxx abcdefgh yy\nfour", {{3, 3}}},
      {"a text across lines 10 to 12", {"number 10 of the file\nline number 11 of the file\nline number 12"}, lines, {{10, 12}}},
      {"the earlier of two occurrences", {"repeated text"}, "a\nrepeated text\nb\nrepeated text\n", {{2, 2}}},
      {"no line feed at all", {"abcdefgh", "efghijkl"}, "abcdefghijkl", {{1, 1}, {1, 1}}},
      {"an empty file", {"abcdefgh"}, "", {unknown}},
      {"a text not found", {"nowhere at all"}, lines, {unknown}},
      {"CR LF ends are no breaks", {"third line"}, "first line\r\nsecond line\r\nthird line", {{1, 1}}},
      {"eight characters counted as graphemes", {"e\u0301e\u0301e\u0301e\u0301"}, "e\u0301e\u0301e\u0301e\u0301", {unknown}},
  };
  for (const RegionCase& c : cases) EXPECT_EQ(EditRegions::locate(c.inserted, c.content), c.expected) << c.name;
}

}  // namespace

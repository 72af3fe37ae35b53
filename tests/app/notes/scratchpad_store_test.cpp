#include "notes/scratchpad_store.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonArray>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <gtest/gtest.h>
#include <optional>

#include "support/test_env.h"

namespace {

class ScratchpadStoreTest : public ::testing::Test {
 protected:
  QString root() const { return folder_.path() + QStringLiteral("/notes"); }
  QString file(const QString& name) const { return root() + u'/' + name; }
  QByteArray bytes(const QString& name) const { return testenv::readFile(file(name)); }
  void put(const QString& name, const QByteArray& content) const { ASSERT_TRUE(testenv::writeFile(file(name), content)); }
  // A note written by hand, listed in index.json by a first store.
  QString seeded(const QByteArray& content) {
    ScratchpadStore store(root());
    const QString id = store.mint(QStringLiteral("seed"), QString());
    put(id + QStringLiteral(".md"), content);
    return id;
  }

  QTemporaryDir folder_{testenv::home() + QStringLiteral("/store-XXXXXX")};
};

TEST_F(ScratchpadStoreTest, MintWritesTheHeadingAndKeepsTheTitleAsGiven) {
  ScratchpadStore store(root());
  const QString id = store.mint(QStringLiteral("  Build  "), QStringLiteral("/src/app"));
  EXPECT_TRUE(ScratchpadStore::isNoteId(id)) << id.toStdString();
  EXPECT_EQ(bytes(id + QStringLiteral(".md")), QByteArray("# Build\n\n"));
  const ScratchpadNote& note = store.notes().at(id);
  EXPECT_EQ(note.title, QStringLiteral("  Build  "));
  EXPECT_EQ(note.cwd, QStringLiteral("/src/app"));
  EXPECT_EQ(note.chars, 9);
  EXPECT_TRUE(note.topHeadings.isEmpty());
  EXPECT_EQ(note.updatedAt.time().msec(), 0);
  EXPECT_NE(store.mint(QStringLiteral("Build"), {}), id);
}

struct AppendCase {
  const char* name;
  std::optional<const char*> before;  // none: no file
  const char* title;
  const char* body;
  std::optional<const char*> comment;
  const char* after;
  const char* used;
};

TEST_F(ScratchpadStoreTest, AppendSection) {
  const std::vector<AppendCase> cases = {
      {"fence longer than the body's backticks", "x", "Log", "a\n```\nb", std::nullopt,
       "x\n\n## Log\n\n````text\na\n```\nb\n````\n", "Log"},
      {"missing note", std::nullopt, "T", "B", std::nullopt, "\n## T\n\n```text\nB\n```\n", "T"},
      {"empty note", "", "T", "B", std::nullopt, "\n## T\n\n```text\nB\n```\n", "T"},
      {"text ending in a line feed", "x\n", "T", "B", std::nullopt, "x\n\n## T\n\n```text\nB\n```\n", "T"},
      {"taken at another level", "# Log\n", "Log", "B", std::nullopt, "# Log\n\n## Log (2)\n\n```text\nB\n```\n",
       "Log (2)"},
      {"second number taken too", "# Log\n### Log (2)\n", "Log", "B", std::nullopt,
       "# Log\n### Log (2)\n\n## Log (3)\n\n```text\nB\n```\n", "Log (3)"},
      {"case matters", "## log\n", "Log", "B", std::nullopt, "## log\n\n## Log\n\n```text\nB\n```\n", "Log"},
      {"heading inside a fence is not taken", "```\n## Log\n```\n", "Log", "B", std::nullopt,
       "```\n## Log\n```\n\n## Log\n\n```text\nB\n```\n", "Log"},
      {"blank title", "", " \t\n", "B", std::nullopt, "\n## Nota\n\n```text\nB\n```\n", "Nota"},
      {"trimmed title", "", "  Run  ", "B", std::nullopt, "\n## Run\n\n```text\nB\n```\n", "Run"},
      {"blank comment left out", "", "T", "B", " \n\t\n", "\n## T\n\n```text\nB\n```\n", "T"},
      {"comment trimmed", "", "T", "B", "\n  said so \n\n", "\n## T\n\nsaid so\n\n```text\nB\n```\n", "T"},
      {"two backticks still three", "", "T", "a `` b", std::nullopt, "\n## T\n\n```text\na `` b\n```\n", "T"},
      {"body kept byte for byte", "", "T", "\n  a  \n\n", std::nullopt, "\n## T\n\n```text\n\n  a  \n\n\n```\n", "T"},
  };
  ScratchpadStore store(root());
  for (const AppendCase& c : cases) {
    SCOPED_TRACE(c.name);
    const QString id = store.mint(QStringLiteral("card"), QStringLiteral("/w"));
    if (c.before) put(id + QStringLiteral(".md"), QByteArray(*c.before));
    else QFile::remove(file(id + QStringLiteral(".md")));
    QString error;
    const auto used = store.appendSection(QString::fromUtf8(c.title), QString::fromUtf8(c.body),
                                          c.comment ? std::optional(QString::fromUtf8(*c.comment)) : std::nullopt, id,
                                          &error);
    ASSERT_TRUE(used) << error.toStdString();
    EXPECT_EQ(*used, QString::fromUtf8(c.used));
    EXPECT_EQ(bytes(id + QStringLiteral(".md")), QByteArray(c.after));
    EXPECT_EQ(store.notes().at(id).cwd, QStringLiteral("/w"));
  }
}

TEST_F(ScratchpadStoreTest, AppendingTheSameTitleAgainNumbersIt) {
  ScratchpadStore store(root());
  const QString id = store.mint(QStringLiteral("card"), {});
  put(id + QStringLiteral(".md"), "x");
  EXPECT_EQ(store.appendSection(QStringLiteral("Log"), QStringLiteral("a\n```\nb"), std::nullopt, id),
            QStringLiteral("Log"));
  EXPECT_EQ(bytes(id + QStringLiteral(".md")), QByteArray("x\n\n## Log\n\n````text\na\n```\nb\n````\n"));
  EXPECT_EQ(store.appendSection(QStringLiteral("Log"), QStringLiteral("c"), std::nullopt, id), QStringLiteral("Log (2)"));
  // The note's title is its first heading, and both sections are top headings now.
  EXPECT_EQ(store.notes().at(id).title, QStringLiteral("Log"));
  EXPECT_EQ(store.notes().at(id).topHeadings, QStringList({"Log", "Log (2)"}));
}

TEST_F(ScratchpadStoreTest, WriteTakesTitleAndTopHeadingsFromTheText) {
  QString fifteen;
  for (int i = 1; i <= 15; ++i) fifteen += QStringLiteral("## H%1\n").arg(i);
  QStringList twelve;
  for (int i = 1; i <= 12; ++i) twelve << QStringLiteral("H%1").arg(i);
  struct Case {
    QString text;
    QString title;
    QStringList top;
    qsizetype chars;
  };
  const std::vector<Case> cases = {
      {"### Deep\n# One\n## Two\n", "Deep", {"One", "Two"}, 22},
      {fifteen, "H1", twelve, fifteen.size()},
      {"no heading\n", "fallback", {}, 11},
      {"```\n# fenced\n```\nplain", "fallback", {}, 22},
      {QString::fromUtf8("\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD"), "fallback", {}, 1},    // thumbs up, skin tone
      {QString::fromUtf8("e\xCC\x81"), "fallback", {}, 1},                            // e and a combining acute
      {QString::fromUtf8("\xF0\x9F\x87\xA7\xF0\x9F\x87\xB7"), "fallback", {}, 1},    // a flag
  };
  ScratchpadStore store(root());
  const QString id = store.mint(QStringLiteral("card"), QStringLiteral("/w"));
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text.toStdString());
    ASSERT_TRUE(store.write(id, c.text, QStringLiteral("fallback")));
    EXPECT_EQ(bytes(id + QStringLiteral(".md")), c.text.toUtf8());
    const ScratchpadNote& note = store.notes().at(id);
    EXPECT_EQ(note.title, c.title);
    EXPECT_EQ(note.topHeadings, c.top);
    EXPECT_EQ(note.chars, c.chars);
    EXPECT_EQ(note.cwd, QStringLiteral("/w"));
  }
}

TEST_F(ScratchpadStoreTest, IndexIsSortedPrettyAndInWholeSeconds) {
  ScratchpadStore store(root());
  QStringList ids;
  for (int i = 0; i < 6; ++i) ids << store.mint(QStringLiteral("n%1").arg(i), QStringLiteral("/f%1").arg(i));
  store.write(ids[3], QStringLiteral("# Three\n"), {});
  store.deleteNote(ids[0]);

  const QByteArray raw = bytes(QStringLiteral("index.json"));
  EXPECT_TRUE(raw.contains("\n    {\n")) << "pretty-printed";
  const QJsonArray array = QJsonDocument::fromJson(raw).array();
  ASSERT_EQ(array.size(), 5);
  QStringList listed;
  static const QRegularExpression wholeSeconds(QStringLiteral("^\\d{4}-\\d\\d-\\d\\dT\\d\\d:\\d\\d:\\d\\dZ$"));
  for (const QJsonValue& v : array) {
    listed << v["id"].toString();
    EXPECT_TRUE(wholeSeconds.match(v["updatedAt"].toString()).hasMatch()) << v["updatedAt"].toString().toStdString();
  }
  QStringList sorted = listed;
  sorted.sort();
  EXPECT_EQ(listed, sorted);
  EXPECT_FALSE(listed.contains(ids[0]));

  // A new store reads back exactly what was written.
  ScratchpadStore again(root());
  EXPECT_EQ(again.notes(), store.notes());
  EXPECT_EQ(again.notes().at(ids[3]).title, QStringLiteral("Three"));
}

TEST_F(ScratchpadStoreTest, ANoteRemovedByHandIsDroppedAtTheNextStart) {
  QString kept, removed;
  {
    ScratchpadStore store(root());
    kept = store.mint(QStringLiteral("kept"), {});
    removed = store.mint(QStringLiteral("removed"), {});
  }
  QFile::remove(file(removed + QStringLiteral(".md")));
  ScratchpadStore store(root());
  EXPECT_EQ(store.notes().count(removed), 0u);
  EXPECT_EQ(store.notes().count(kept), 1u);
  EXPECT_TRUE(bytes(QStringLiteral("index.json")).contains(removed.toUtf8())) << "kept until the next persist";
  store.write(kept, QStringLiteral("x"), {});
  EXPECT_FALSE(bytes(QStringLiteral("index.json")).contains(removed.toUtf8()));
}

// Each of these index files starts the store empty (or without the bad entry), leaves the note
// files alone, and is replaced by the next persist.
TEST_F(ScratchpadStoreTest, UnreadableIndexFilesStartEmpty) {
  QString a, b;
  {
    ScratchpadStore store(root());
    a = store.mint(QStringLiteral("a"), {});
    b = store.mint(QStringLiteral("b"), {});
  }
  const QByteArray good = bytes(QStringLiteral("index.json"));
  const QJsonArray entries = QJsonDocument::fromJson(good).array();
  const auto withEntry = [&](const QJsonObject& extra) {
    QJsonArray array = entries;
    array.append(extra);
    return QJsonDocument(array).toJson();
  };
  QJsonObject first = entries[0].toObject();
  QJsonObject mistyped = first;
  mistyped["chars"] = QStringLiteral("9");
  QJsonObject fraction = first;
  fraction["updatedAt"] = QStringLiteral("2025-01-02T03:04:05.250Z");
  QJsonObject renamed = first;
  renamed["id"] = QStringLiteral("../x");
  QJsonObject offset = first;
  offset["updatedAt"] = QStringLiteral("2025-01-02T03:04:05+01:00");
  QJsonObject upper = first;
  upper["id"] = QStringLiteral("n-ABCDEF12");

  struct Case {
    const char* name;
    QByteArray index;
    size_t notes;
  };
  const std::vector<Case> cases = {
      {"truncated", good.left(good.size() / 2), 0},
      {"null", "null", 0},
      {"an object", "{}", 0},
      {"mistyped count", QJsonDocument(QJsonArray{mistyped}).toJson(), 0},
      {"a fraction of a second", withEntry(fraction), 0},
      {"a date with an offset", withEntry(offset), 0},
      {"one id twice", withEntry(first), 2},
      {"an id that is a path", withEntry(renamed), 2},
      {"an upper-case id", withEntry(upper), 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    put(QStringLiteral("index.json"), c.index);
    ScratchpadStore store(root());
    EXPECT_EQ(store.notes().size(), c.notes);
    EXPECT_EQ(bytes(a + QStringLiteral(".md")), QByteArray("# a\n\n"));
    EXPECT_EQ(bytes(b + QStringLiteral(".md")), QByteArray("# b\n\n"));
    // The next persist writes what the store knows, each id once.
    const QString fresh = store.mint(QStringLiteral("fresh"), {});
    const QJsonArray written = QJsonDocument::fromJson(bytes(QStringLiteral("index.json"))).array();
    EXPECT_EQ(static_cast<size_t>(written.size()), c.notes + 1);
    EXPECT_TRUE(ScratchpadStore(root()).notes().count(fresh));
    store.deleteNote(fresh);
  }
}

TEST_F(ScratchpadStoreTest, IdsOtherThanNoteIdsNameNoFile) {
  ScratchpadStore store(root());
  const QString kept = store.mint(QStringLiteral("kept"), {});
  put(QStringLiteral("n-ABCDEF12.md"), "upper");
  const QByteArray index = bytes(QStringLiteral("index.json"));
  for (const char* id : {"../x", "n-ABCDEF12", "", "n-1234567", "n-123456789", "n-1234567g", "/etc/passwd"}) {
    SCOPED_TRACE(id);
    const QString bad = QString::fromUtf8(id);
    EXPECT_FALSE(ScratchpadStore::isNoteId(bad));
    EXPECT_EQ(store.read(bad), QString());
    QString error;
    EXPECT_FALSE(store.write(bad, QStringLiteral("# x"), QStringLiteral("x"), &error));
    EXPECT_FALSE(error.isEmpty());
    EXPECT_FALSE(store.appendSection(QStringLiteral("t"), QStringLiteral("b"), std::nullopt, bad));
    EXPECT_FALSE(store.deleteNote(bad));
  }
  EXPECT_FALSE(QFileInfo::exists(folder_.path() + QStringLiteral("/x.md")));
  EXPECT_EQ(bytes(QStringLiteral("n-ABCDEF12.md")), QByteArray("upper"));
  EXPECT_EQ(bytes(QStringLiteral("index.json")), index);
  EXPECT_EQ(store.notes().size(), 1u);
  EXPECT_EQ(store.read(kept), QStringLiteral("# kept\n\n"));
}

// A note that cannot be taken as text, or that its owner made read-only, stays byte for byte as it
// is; the failure says why, and the record and index.json do not move.
TEST_F(ScratchpadStoreTest, WritesThatCannotReachTheFileFailAndChangeNothing) {
  struct Case {
    const char* name;
    QByteArray content;
    bool readOnly;
    bool writeFails;
  };
  const std::vector<Case> cases = {
      {"not UTF-8", QByteArray("caf\xE9 \xFF\n"), false, false},
      {"read-only", QByteArray("# Mine\n"), true, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString id = seeded(c.content);
    const QString path = file(id + QStringLiteral(".md"));
    if (c.readOnly) QFile::setPermissions(path, QFileDevice::ReadOwner);
    ScratchpadStore store(root());
    const ScratchpadNote record = store.notes().at(id);
    const QByteArray index = bytes(QStringLiteral("index.json"));
    QSignalSpy written(&store, &ScratchpadStore::noteWritten);

    QString error;
    EXPECT_FALSE(store.appendSection(QStringLiteral("T"), QStringLiteral("B"), std::nullopt, id, &error));
    EXPECT_FALSE(error.isEmpty());
    if (c.writeFails) {
      error.clear();
      EXPECT_FALSE(store.write(id, QStringLiteral("replaced"), QStringLiteral("x"), &error));
      EXPECT_FALSE(error.isEmpty());
    }
    EXPECT_EQ(testenv::readFile(path), c.content);
    EXPECT_EQ(store.notes().at(id), record);
    EXPECT_EQ(bytes(QStringLiteral("index.json")), index);
    EXPECT_EQ(written.count(), 0);
    if (!c.readOnly) {
      EXPECT_EQ(store.read(id), QString());
    }
    QFile::setPermissions(path, QFileDevice::ReadOwner | QFileDevice::WriteOwner);
  }
}

TEST_F(ScratchpadStoreTest, DeleteForgetsTheNoteAndAWriteBringsItBackWithoutAFolder) {
  ScratchpadStore store(root());
  const QString id = store.mint(QStringLiteral("card"), QStringLiteral("/w"));
  const QString other = store.mint(QStringLiteral("other"), {});
  EXPECT_TRUE(store.deleteNote(id));
  EXPECT_FALSE(QFileInfo::exists(file(id + QStringLiteral(".md"))));
  EXPECT_EQ(store.notes().count(id), 0u);
  EXPECT_TRUE(store.deleteNote(id));  // the file is already gone: still fine

  ASSERT_TRUE(store.write(id, QStringLiteral("back"), QStringLiteral("Back")));
  EXPECT_EQ(store.notes().at(id).cwd, QString());
  EXPECT_EQ(store.notes().at(id).title, QStringLiteral("Back"));
  EXPECT_EQ(store.read(other), QStringLiteral("# other\n\n"));
}

// Whether the file's last change is more than a second old, so that the store may keep its text.
bool settledFile(const QString& path) { return FileStamp::of(path).settled(FileStamp::nowNs() - 100'000'000); }

// A prepared note follows its file: a store write, a rewrite in place of the same size by another
// writer (just after the file settled, and again at once) and a removal each show at the next ask.
TEST_F(ScratchpadStoreTest, APreparedNoteIsNeverOlderThanItsFile) {
  ScratchpadStore store(root());
  const QString id = store.mint(QStringLiteral("n"), QString());
  const QString path = file(id + QStringLiteral(".md"));
  ASSERT_TRUE(store.write(id, QStringLiteral("# One\n\nalpha\n"), QStringLiteral("n")));
  EXPECT_EQ(store.prepared(id)->text(), QStringLiteral("# One\n\nalpha\n"));
  ASSERT_TRUE(QTest::qWaitFor([&] { return settledFile(path); }, 30000));
  const auto kept = store.prepared(id);
  EXPECT_EQ(store.prepared(id), kept) << "an unchanged note is not read again";
  ASSERT_EQ(kept->headings.size(), 1u);
  EXPECT_EQ(kept->document.characters(), 13);

  put(id + QStringLiteral(".md"), "# Two\n\nbravo\n");  // same size, same inode
  EXPECT_EQ(store.prepared(id)->text(), QStringLiteral("# Two\n\nbravo\n"));
  put(id + QStringLiteral(".md"), "# Tri\n\ndelta\n");
  EXPECT_EQ(store.prepared(id)->text(), QStringLiteral("# Tri\n\ndelta\n"));

  ASSERT_TRUE(store.write(id, QStringLiteral("# Four\n"), QStringLiteral("n")));
  EXPECT_EQ(store.prepared(id)->text(), QStringLiteral("# Four\n"));
  ASSERT_TRUE(QFile::remove(path));
  EXPECT_TRUE(store.prepared(id)->text().isEmpty());
  EXPECT_TRUE(store.prepared(QStringLiteral("../index")) ->text().isEmpty());
}

TEST(ScratchpadStoreFence, IsOneLongerThanTheLongestRun) {
  const std::vector<std::pair<const char*, const char*>> cases = {
      {"", "```"}, {"no ticks", "```"}, {"a ` b", "```"}, {"``", "```"}, {"```", "````"}, {"x`````y", "``````"},
      {"`` and ```` apart", "`````"},
  };
  for (const auto& [body, fence] : cases) EXPECT_EQ(ScratchpadStore::fence(QString::fromUtf8(body)), QString::fromUtf8(fence)) << body;
}

TEST(ScratchpadStoreRoot, IsTheNotesFolderOfTheStateFolderUnlessOverridden) {
  EXPECT_EQ(ScratchpadStore::root(), testenv::home() + QStringLiteral("/.ambrel/notes"));
  ScratchpadStore::rootOverride() = testenv::home() + QStringLiteral("/elsewhere");
  EXPECT_EQ(ScratchpadStore::root(), testenv::home() + QStringLiteral("/elsewhere"));
  ScratchpadStore::rootOverride().reset();
}

}  // namespace

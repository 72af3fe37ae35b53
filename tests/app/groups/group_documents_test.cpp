#include "groups/group_documents.h"

#include <QDir>
#include <QProcess>
#include <QRegularExpression>
#include <gtest/gtest.h>
#include <unistd.h>

#include "group_test_support.h"
#include "groups/work_group_store.h"
#include "kit/text/graphemes.h"

using grouptest::live;

namespace {

class GroupDocumentsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qputenv("TZ", "America/Sao_Paulo");
    tzset();
    group_ = store_.create(QStringLiteral("Backend"), {});
  }
  void TearDown() override {
    qunsetenv("TZ");
    tzset();
  }
  QString file(GroupDoc doc) const { return root_ + QStringLiteral("/backend/") + GroupDocs::fileName(doc); }
  QString events() const { return QString::fromUtf8(testenv::readFile(file(GroupDoc::events))); }

  QString root_ = grouptest::freshRoot(QString::fromUtf8(::testing::UnitTest::GetInstance()->current_test_info()->name()));
  grouptest::TestClock clock_;
  WorkGroupStore store_{root_, clock_.function()};
  WorkGroup group_;
};

TEST(GroupDocTest, KeysIgnoreCaseAndFileNamesAreNotKeys) {
  EXPECT_EQ(GroupDocs::from(QStringLiteral("Decisions")), GroupDoc::decisions);
  EXPECT_EQ(GroupDocs::from(QStringLiteral("EVENTS")), GroupDoc::events);
  EXPECT_FALSE(GroupDocs::from(QStringLiteral("DECISIONS.md")));
  EXPECT_FALSE(GroupDocs::from(QStringLiteral("open-questions")));
}

TEST_F(GroupDocumentsTest, NotesAppendOrReplaceWithTheirStamp) {
  const QByteArray seeded = testenv::readFile(file(GroupDoc::decisions));
  ASSERT_TRUE(store_.write(GroupDoc::decisions, group_, QStringLiteral("Use REST"), QStringLiteral("ana")));
  ASSERT_TRUE(store_.write(GroupDoc::decisions, group_, QStringLiteral("Use JSON"), QStringLiteral("bruno")));
  EXPECT_EQ(testenv::readFile(file(GroupDoc::decisions)),
            seeded + "\n## 2026-01-01T00:00:00Z \xE2\x80\x94 ana\n\nUse REST\n" +
                "\n## 2026-01-01T00:00:00Z \xE2\x80\x94 bruno\n\nUse JSON\n");

  ASSERT_TRUE(store_.write(GroupDoc::board, group_, QStringLiteral("first"), QStringLiteral("ana")));
  clock_.advance(60);
  ASSERT_TRUE(store_.write(GroupDoc::board, group_, QStringLiteral("second"), QStringLiteral("bruno")));
  EXPECT_EQ(testenv::readFile(file(GroupDoc::board)),
            QByteArray("<!-- last writer: bruno at 2026-01-01T00:01:00Z -->\n\nsecond"));

  // A missing append-only document gets the note alone.
  ASSERT_TRUE(QFile::remove(file(GroupDoc::decisions)));
  ASSERT_TRUE(store_.write(GroupDoc::decisions, group_, QStringLiteral("x"), QStringLiteral("c")));
  EXPECT_EQ(testenv::readFile(file(GroupDoc::decisions)), QByteArray("\n## 2026-01-01T00:01:00Z \xE2\x80\x94 c\n\nx\n"));
}

TEST_F(GroupDocumentsTest, WritesThatCannotReachTheFileChangeNothing) {
  // A folder that is gone is not made again.
  WorkGroup missing = group_;
  missing.id = QStringLiteral("gone");
  EXPECT_FALSE(store_.write(GroupDoc::decisions, missing, QStringLiteral("t"), QStringLiteral("a")));
  EXPECT_FALSE(store_.write(GroupDoc::board, missing, QStringLiteral("t"), QStringLiteral("a")));
  EXPECT_FALSE(store_.recordEvent(QStringLiteral("t"), missing));
  EXPECT_FALSE(QFileInfo::exists(root_ + QStringLiteral("/gone")));

  // A document the writer may not open: the note is dropped, the document kept. Run as an
  // unprivileged user, since root opens anything.
  const QString setpriv = QStringLiteral("/usr/bin/setpriv");
  if (::geteuid() != 0 || !QFileInfo::exists(setpriv)) GTEST_SKIP() << "needs root and setpriv";
  const QString tool = testenv::binary(QStringLiteral("groups-tick"));
  if (!QFileInfo::exists(tool)) GTEST_SKIP() << "groups-tick not built";
  ASSERT_TRUE(QFile::setPermissions(root_, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner |
                                               QFileDevice::ExeOther | QFileDevice::ReadOther));
  for (const QString& folder : {testenv::home(), testenv::home() + QStringLiteral("/roots")})
    QFile::setPermissions(folder, QFile::permissions(folder) | QFileDevice::ExeOther);
  QFile::setPermissions(root_ + QStringLiteral("/backend"), QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                               QFileDevice::ExeOwner | QFileDevice::ExeOther |
                                                               QFileDevice::WriteOther | QFileDevice::ReadOther);
  QFile::setPermissions(root_ + QStringLiteral("/index.json"), QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadOther);
  const QByteArray before = testenv::readFile(file(GroupDoc::decisions));
  QProcess run;
  run.start(setpriv, {"--reuid=65534", "--regid=65534", "--clear-groups", tool, "--root", root_, "--note",
                      "backend", "decisions", "lost"});
  ASSERT_TRUE(run.waitForFinished(20000));
  EXPECT_EQ(run.exitCode(), 1) << run.readAllStandardError().toStdString();
  EXPECT_EQ(testenv::readFile(file(GroupDoc::decisions)), before);
}

TEST_F(GroupDocumentsTest, ReadKeepsTheLastCharactersOfALongDocument) {
  // Emoji with joiners and letters with combining marks: one character each, several code units.
  const QString family = QStringLiteral("\U0001F468\u200D\U0001F469\u200D\U0001F467");
  const QString accent = QStringLiteral("e\u0301");
  QString text;
  for (int i = 0; i < 9000; ++i) text += (i % 2 ? family : accent);
  ASSERT_TRUE(testenv::writeFile(file(GroupDoc::contract), text.toUtf8()));
  QString tail;
  for (int i = 1000; i < 9000; ++i) tail += (i % 2 ? family : accent);
  EXPECT_EQ(store_.read(GroupDoc::contract, group_), QStringLiteral("\u2026(truncated)\n") + tail);

  ASSERT_TRUE(testenv::writeFile(file(GroupDoc::contract), QByteArray(8000, 'a')));
  EXPECT_EQ(store_.read(GroupDoc::contract, group_), QString(8000, u'a'));
  ASSERT_TRUE(testenv::writeFile(file(GroupDoc::contract), "bad \xff"));
  EXPECT_TRUE(store_.read(GroupDoc::contract, group_).isEmpty());
}

TEST_F(GroupDocumentsTest, EventsAreDatedInLocalTimeOncePerMinute) {
  const QString seed = GroupDocs::seedText(GroupDoc::events);
  ASSERT_TRUE(store_.recordEvent(QStringLiteral("ana joined the group"), group_));
  // 2026-01-01T00:00:00Z is 2025-12-31 21:00 in São Paulo.
  EXPECT_EQ(events(), seed + QStringLiteral("\n- 2025-12-31 21:00 \u2014 ana joined the group"));
  const QDateTime before = grouptest::modified(file(GroupDoc::events));
  clock_.advance(30);
  EXPECT_FALSE(store_.recordEvent(QStringLiteral("ana joined the group"), group_));
  EXPECT_EQ(grouptest::modified(file(GroupDoc::events)), before);

  ASSERT_TRUE(QFile::remove(file(GroupDoc::events)));
  ASSERT_TRUE(store_.recordEvent(QStringLiteral("x"), group_));
  EXPECT_EQ(events(), seed + QStringLiteral("\n- 2025-12-31 21:00 \u2014 x"));

  // A log that is not text is left byte for byte.
  ASSERT_TRUE(testenv::writeFile(file(GroupDoc::events), "# Events\n\xc3("));
  EXPECT_FALSE(store_.recordEvent(QStringLiteral("y"), group_));
  EXPECT_EQ(testenv::readFile(file(GroupDoc::events)), QByteArray("# Events\n\xc3("));
}

TEST_F(GroupDocumentsTest, TheEventLogStaysBoundedWithOneMarker) {
  for (const int length : {10, 120}) {
    SCOPED_TRACE(length);
    ASSERT_TRUE(QFile::remove(file(GroupDoc::events)));
    for (int i = 0; i < 400; ++i) {
      clock_.advance(60);
      store_.recordEvent(QString::number(i) + u' ' + QString(length, u'x'), group_);
    }
    const QStringList lines = events().split(u'\n');
    const QStringList seedLines = GroupDocs::seedText(GroupDoc::events).split(u'\n');
    EXPECT_EQ(lines.mid(0, 4), seedLines.mid(0, 4));
    EXPECT_EQ(lines.count(QStringLiteral("\u2026(older entries removed)")), 1);
    EXPECT_EQ(lines[5], QStringLiteral("\u2026(older entries removed)"));
    EXPECT_LE(lines.size(), 301);
    EXPECT_LE(events().size(), 8000);
    EXPECT_TRUE(lines.last().endsWith(QStringLiteral("399 ") + QString(length, u'x')));
    EXPECT_EQ(lines.count(seedLines[0]), 1) << "the template is not repeated";
  }
}

// The trim counts user-perceived characters: letters with combining marks are one each, and a
// CR LF line end is one, so a CR LF log whose 295 newest lines fit in 8,000 characters keeps them
// all although it holds far more UTF-16 units.
TEST_F(GroupDocumentsTest, TheEventTrimCountsCharactersNotCodeUnits) {
  const QString accented = QStringLiteral("e\u0301").repeated(16);
  QStringList old;
  for (int i = 0; i < 310; ++i) old << QStringLiteral("- ev %1 ").arg(i, 3, 10, QChar(u'0')) + accented + u'\r';
  const QString seed = GroupDocs::seedText(GroupDoc::events);
  ASSERT_TRUE(testenv::writeFile(file(GroupDoc::events), (seed + old.join(u'\n')).toUtf8()));
  ASSERT_TRUE(store_.recordEvent(QStringLiteral("x"), group_));

  const QStringList all = (seed + old.join(u'\n') + QStringLiteral("\n- 2025-12-31 21:00 \u2014 x")).split(u'\n');
  const QStringList head = all.mid(0, 4);
  const QStringList newest = all.mid(all.size() - 295);
  const QString kept = (head + newest).join(u'\n');
  ASSERT_LE(Graphemes::count(kept), 8000) << "the fixture's newest lines fit";
  ASSERT_GT(kept.size(), 8000) << "but not when counted in UTF-16 units";
  ASSERT_GT(Graphemes::count(kept) + 295, 8000) << "nor when a CR LF counts as two";
  const QStringList marker{QString(), QStringLiteral("\u2026(older entries removed)")};
  EXPECT_EQ(events(), (head + marker + newest).join(u'\n'));
}

TEST_F(GroupDocumentsTest, PristineAcceptsCurrentAndEarlierTemplatesOnly) {
  EXPECT_TRUE(store_.isPristine(group_));
  ASSERT_TRUE(testenv::writeFile(file(GroupDoc::decisions), GroupDocs::legacySeedText(GroupDoc::decisions).first().toUtf8()));
  ASSERT_TRUE(testenv::writeFile(file(GroupDoc::board), QByteArray()));
  EXPECT_TRUE(store_.isPristine(group_));
  ASSERT_TRUE(testenv::writeFile(file(GroupDoc::decisions), GroupDocs::legacySeedText(GroupDoc::decisions).first().toUtf8() + "x"));
  EXPECT_FALSE(store_.isPristine(group_));
  WorkGroup missing = group_;
  missing.id = QStringLiteral("gone");
  EXPECT_TRUE(store_.isPristine(missing));
}

TEST_F(GroupDocumentsTest, ScopeCountsResolvedFolders) {
  const QString a = testenv::home() + QStringLiteral("/scope-a");
  const QString b = testenv::home() + QStringLiteral("/scope-b");
  ASSERT_TRUE(QDir().mkpath(a) && QDir().mkpath(b));
  ASSERT_TRUE(QFile::link(a, testenv::home() + QStringLiteral("/scope-link")));
  WorkGroup g = group_;
  EXPECT_EQ(store_.scope(g), WorkGroupStore::Scope::singleProject);
  g.workspaces = {a, testenv::home() + QStringLiteral("/scope-link")};
  EXPECT_EQ(store_.scope(g), WorkGroupStore::Scope::singleProject);
  g.workspaces = {a, b};
  EXPECT_EQ(store_.scope(g), WorkGroupStore::Scope::crossProject);
}

}  // namespace

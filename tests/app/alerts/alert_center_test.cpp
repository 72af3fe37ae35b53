// The alert feed on real files in the test's HOME: what a record appends, what a load keeps, skips
// and rewrites, marking read, clearing, and a folder the process may not write.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QScopeGuard>
#include <QSignalSpy>
#include <QTimeZone>
#include <sys/stat.h>
#include <unistd.h>

#include "alerts/alert_center.h"
#include "vault/env_redactor.h"
#include "kit/paths.h"
#include "kit/test_host.h"
#include "support/test_env.h"
#include "support/unprivileged_run.h"

namespace {

const QDateTime kNow(QDate(2026, 3, 14), QTime(9, 26, 53), QTimeZone::utc());

QByteArray feedLine(const char* id, const QDateTime& at, const char* kind, const char* message) {
  return QByteArray("{\"id\":\"") + id + "\",\"at\":\"" + at.toString("yyyy-MM-dd'T'HH:mm:ss'Z'").toUtf8() +
         "\",\"kind\":\"" + kind + "\",\"message\":\"" + message + "\"}";
}

ino_t inodeOf(const QString& path) {
  struct stat st{};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

QList<QByteArray> lines(const QString& path) {
  QList<QByteArray> all = testenv::readFile(path).split('\n');
  if (!all.isEmpty() && all.constLast().isEmpty()) all.removeLast();
  return all;
}

class AlertCenterTest : public ::testing::Test {
 protected:
  void SetUp() override {
    qunsetenv("AMBREL_TEST_HOST");
    AlertCenter::setFileOverride(std::nullopt);
    path_ = Paths::stateFile("alerts.jsonl");
  }
  void TearDown() override {
    AlertCenter::setFileOverride(std::nullopt);
    EnvRedactor::updateSecrets({});
  }
  std::unique_ptr<AlertCenter> feed(QDateTime now = kNow) {
    return std::make_unique<AlertCenter>([this, now] { return now.addSecs(advance_); });
  }
  void writeFeed(const QByteArray& bytes) { ASSERT_TRUE(testenv::writeFile(path_, bytes)); }

  QString path_;
  qint64 advance_ = 0;
};

TEST_F(AlertCenterTest, ARecordAppendsOneCompactMaskedLineBeforeReturning) {
  const QString secret = QStringLiteral("sk-live-9f8e7d6c5b4a");
  EnvRedactor::updateSecrets({secret});
  auto center = feed(kNow.addMSecs(640));
  EXPECT_TRUE(center->events().isEmpty());
  EXPECT_FALSE(QFile::exists(path_)) << "nothing is written before the first record";

  const QString message = QStringLiteral("api finished\nsaid \"ok\" with ") + secret;
  center->record(AlertKind::sessionFinished, message);
  ASSERT_EQ(center->events().size(), 1);
  EXPECT_EQ(center->unreadCount(), 1);
  EXPECT_EQ(center->events().constFirst().message, QStringLiteral("api finished\nsaid \"ok\" with ••••"));

  const QByteArray bytes = testenv::readFile(path_);
  ASSERT_TRUE(bytes.endsWith('\n'));
  EXPECT_EQ(bytes.count('\n'), 1);
  const QByteArray line = bytes.chopped(1);
  QProcess jq;
  jq.start("jq", {"-c", "."});
  jq.write(line);
  jq.closeWriteChannel();
  ASSERT_TRUE(jq.waitForFinished(10000));
  EXPECT_EQ(jq.exitCode(), 0);
  EXPECT_EQ(jq.readAllStandardOutput().trimmed(), line) << "the line is compact JSON";

  const QJsonObject object = QJsonDocument::fromJson(line).object();
  const QString id = object.value("id").toString();
  EXPECT_EQ(id.size(), 36);
  EXPECT_EQ(id, id.toUpper());
  EXPECT_EQ(object.value("at").toString(), "2026-03-14T09:26:53Z");
  EXPECT_FALSE(object.contains("readAt"));
  EXPECT_FALSE(line.contains(secret.toUtf8()));
  EXPECT_EQ(object.value("message").toString(), center->events().constFirst().message);
}

TEST_F(AlertCenterTest, AValidRecentFileLoadsUnchangedAndKeepsItsModificationTime) {
  const QByteArray bytes = feedLine("0F0E0D0C-0B0A-4908-8706-050403020100", kNow.addSecs(-60), "sessionFinished", "api done") +
                           "\n" +
                           feedLine("a1b2c3d4-e5f6-4711-8899-aabbccddeeff", kNow.addSecs(-30), "windowOpened", "x") + "\n";
  writeFeed(bytes);
  const QDateTime old = kNow.addDays(-1);
  {
    QFile file(path_);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    ASSERT_TRUE(file.setFileTime(old, QFileDevice::FileModificationTime));
  }
  auto center = feed();
  ASSERT_EQ(center->events().size(), 2);
  EXPECT_EQ(center->events()[1].id, QUuid::fromString(QStringLiteral("a1b2c3d4-e5f6-4711-8899-aabbccddeeff")));
  EXPECT_EQ(center->events()[1].kind, AlertKind::windowOpened);
  EXPECT_EQ(center->unreadCount(), 2);
  EXPECT_EQ(testenv::readFile(path_), bytes);
  EXPECT_EQ(QFileInfo(path_).lastModified(), old);
}

TEST_F(AlertCenterTest, BadLinesAreSkippedWithoutARewriteAndKeptInACopyAtTheFirstRewrite) {
  const QByteArray good1 = feedLine("11111111-1111-4111-8111-111111111111", kNow.addSecs(-90), "sessionFinished", "one");
  const QByteArray good2 = feedLine("22222222-2222-4222-8222-222222222222", kNow.addSecs(-80), "fileConflict", "two");
  QByteArray fraction = feedLine("33333333-3333-4333-8333-333333333333", kNow, "sessionFinished", "frac");
  fraction.replace(":53Z", ":53.5Z");
  const QByteArray bytes = good1 + "\n\n" +
                           feedLine("44444444-4444-4444-8444-444444444444", kNow, "somethingElse", "kind") + "\n" +
                           fraction + "\n" +
                           feedLine("55555555-5555-4555-8555-555555555555", kNow, "sessionFinished", "caf\xe9") + "\n" +
                           feedLine("{66666666-6666-4666-8666-666666666666}", kNow, "sessionFinished", "braced") + "\n" +
                           good2 + "\n" + good1.left(30);
  writeFeed(bytes);
  const ino_t before = inodeOf(path_);
  auto center = feed();
  ASSERT_EQ(center->events().size(), 2);
  EXPECT_EQ(center->events()[0].message, "one");
  EXPECT_EQ(center->events()[1].message, "two");
  EXPECT_EQ(testenv::readFile(path_), bytes);
  EXPECT_EQ(inodeOf(path_), before);

  center->markAllRead();
  const QList<QByteArray> after = lines(path_);
  ASSERT_EQ(after.size(), 2);
  EXPECT_TRUE(after[0].contains("\"message\":\"one\""));
  EXPECT_TRUE(after[1].contains("\"message\":\"two\""));
  // The rewrite dropped the bad lines from the feed, not from the disk: a copy holds them all.
  const QDir folder = QFileInfo(path_).dir();
  const QStringList copies = folder.entryList({"alerts.jsonl.*.corrupt.json"}, QDir::Files);
  ASSERT_EQ(copies.size(), 1);
  EXPECT_EQ(testenv::readFile(folder.filePath(copies[0])), bytes);
  // Later rewrites of the run hold only readable lines: no further copy.
  center->record(AlertKind::sessionFinished, "three");
  center->markAllRead();
  EXPECT_EQ(folder.entryList({"alerts.jsonl.*.corrupt.json"}, QDir::Files).size(), 1);
}

TEST_F(AlertCenterTest, ThreeDaysToTheSecondStayAndOneSecondMoreIsDroppedWithARewrite) {
  const QByteArray edge = feedLine("11111111-1111-4111-8111-111111111111", kNow.addSecs(-259200), "sessionFinished", "edge");
  const QByteArray stale = feedLine("22222222-2222-4222-8222-222222222222", kNow.addSecs(-259201), "sessionFinished", "stale");
  // A conflict between sessions named "back" and "frontend" is a real event, whatever its name.
  const QByteArray conflict =
      feedLine("33333333-3333-4333-8333-333333333333", kNow.addSecs(-5), "fileConflict", "back, frontend touched `a.ts`");
  writeFeed(stale + "\n" + edge + "\n" + conflict + "\n");
  auto center = feed();
  ASSERT_EQ(center->events().size(), 2);
  EXPECT_EQ(center->events()[0].message, "edge");
  EXPECT_EQ(center->events()[1].message, "back, frontend touched `a.ts`");
  EXPECT_EQ(testenv::readFile(path_), edge + "\n" + conflict + "\n");
}

TEST_F(AlertCenterTest, MarkingReadStampsOneMomentInOneRewriteAndNothingUnreadWritesNothing) {
  auto center = feed();
  for (const char* message : {"a", "b", "c"}) center->record(AlertKind::sessionFinished, message);
  advance_ = 42;
  QSignalSpy changes(center.get(), &AlertCenter::eventsChanged);
  center->markAllRead();
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(center->unreadCount(), 0);
  const QList<QByteArray> written = lines(path_);
  ASSERT_EQ(written.size(), 3);
  for (const QByteArray& line : written)
    EXPECT_EQ(QJsonDocument::fromJson(line).object().value("readAt").toString(), "2026-03-14T09:27:35Z");

  const ino_t before = inodeOf(path_);
  const QByteArray bytes = testenv::readFile(path_);
  advance_ = 100;
  center->markAllRead();
  EXPECT_EQ(changes.count(), 1);
  EXPECT_EQ(inodeOf(path_), before);
  EXPECT_EQ(testenv::readFile(path_), bytes);

  // Read back in a later run, the stamps survive.
  auto again = feed();
  ASSERT_EQ(again->events().size(), 3);
  EXPECT_EQ(again->unreadCount(), 0);
  EXPECT_EQ(again->events(), center->events());
}

TEST_F(AlertCenterTest, ClearingDeletesTheFileAndTheNextRecordMakesOneLine) {
  auto center = feed();
  center->record(AlertKind::fileConflict, "p, q touched b.ts");
  center->record(AlertKind::windowOpened, "x");
  center->clearAll();
  EXPECT_TRUE(center->events().isEmpty());
  EXPECT_FALSE(QFile::exists(path_));
  center->record(AlertKind::sessionFinished, "after");
  EXPECT_EQ(lines(path_).size(), 1);
  EXPECT_EQ(center->unreadCount(), 1);
}

TEST_F(AlertCenterTest, EventsOfOneSecondKeepTheirOrderAndComeBackInWholeSeconds) {
  auto center = feed(kNow.addMSecs(250));
  center->record(AlertKind::sessionFinished, "first");
  center->record(AlertKind::sessionFinished, "second");
  EXPECT_EQ(center->events()[0].at, kNow.addMSecs(250));
  const QList<QByteArray> written = lines(path_);
  ASSERT_EQ(written.size(), 2);
  EXPECT_EQ(QJsonDocument::fromJson(written[0]).object().value("at"), QJsonDocument::fromJson(written[1]).object().value("at"));
  auto again = feed();
  ASSERT_EQ(again->events().size(), 2);
  EXPECT_EQ(again->events()[0].message, "first");
  EXPECT_EQ(again->events()[1].message, "second");
  EXPECT_EQ(again->events()[0].at, kNow);
}

TEST_F(AlertCenterTest, TheFileFollowsTheOverrideAndTheTestHost) {
  EXPECT_EQ(AlertCenter::file(), path_);
  qputenv("AMBREL_TEST_HOST", "1");
  auto unset = qScopeGuard([] { qunsetenv("AMBREL_TEST_HOST"); });
  EXPECT_EQ(AlertCenter::file(), TestHost::scratchFile("alerts.jsonl"));
  const QString elsewhere = testenv::home() + "/elsewhere/feed.jsonl";
  AlertCenter::setFileOverride(elsewhere);
  EXPECT_EQ(AlertCenter::file(), elsewhere);
  feed()->record(AlertKind::windowOpened, "reopened");
  EXPECT_EQ(lines(elsewhere).size(), 1);
  EXPECT_FALSE(QFile::exists(TestHost::scratchFile("alerts.jsonl")));
}

// The run as an unprivileged user that the closed-folder test starts.
TEST(AlertCenterProbe, RecordIntoAClosedFolder) {
  const QByteArray file = qgetenv("AMBREL_ALERTS_PROBE");
  if (file.isEmpty()) GTEST_SKIP() << "started by AFolderClosedToTheProcessKeepsTheEventInMemoryOnly";
  AlertCenter::setFileOverride(QString::fromLocal8Bit(file));
  AlertCenter center;
  center.record(AlertKind::sessionFinished, "lost at the next start");
  ASSERT_EQ(center.events().size(), 1);
  ASSERT_EQ(center.unreadCount(), 1);
  AlertCenter next;
  ASSERT_TRUE(next.events().isEmpty());
}

TEST_F(AlertCenterTest, AFolderClosedToTheProcessKeepsTheEventInMemoryOnly) {
  QByteArray folder = QFile::encodeName(QDir::tempPath() + "/ambrel-alerts-XXXXXX");
  ASSERT_NE(::mkdtemp(folder.data()), nullptr);
  const QString dir = QFile::decodeName(folder);
  auto cleanup = qScopeGuard([&] { QDir(dir).removeRecursively(); });
  ::chmod(folder.constData(), 0555);
  const QString file = dir + "/alerts.jsonl";
  if (::geteuid() != 0) {
    AlertCenter::setFileOverride(file);
    AlertCenter center;
    center.record(AlertKind::sessionFinished, "lost at the next start");
    EXPECT_EQ(center.unreadCount(), 1);
    EXPECT_TRUE(AlertCenter().events().isEmpty());
  } else {
    const auto run = testenv::runAsNobody("AlertCenterProbe.RecordIntoAClosedFolder", {{"AMBREL_ALERTS_PROBE", file}});
    if (!run || !run->out.contains("[ RUN      ] AlertCenterProbe.RecordIntoAClosedFolder"))
      GTEST_SKIP() << "the unprivileged user cannot run this test program: "
                   << (run ? run->err.right(300).toStdString() : std::string("no setpriv"));
    EXPECT_TRUE(run->passed()) << run->out.right(600).toStdString() << run->err.right(300).toStdString();
  }
  EXPECT_FALSE(QFile::exists(file));
}

}  // namespace

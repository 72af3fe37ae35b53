// The report settings file: the default when it is missing or wrong, left untouched then, and
// written once per real change.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>

#include <sys/stat.h>
#include <unistd.h>

#include "report/report_prefs.h"
#include "support/test_env.h"
#include "support/unprivileged_run.h"

namespace {

QString prefsPath() { return QDir::homePath() + "/.ambrel/report.json"; }

// The file's inode: an atomic write replaces it, so an unchanged inode means no write.
ino_t inodeOf(const QString& path) {
  struct stat st{};
  return ::stat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_ino : 0;
}

const TimeboxSpec kEarly{480, 1020, {2, 3, 4, 5, 6}, 600};

}  // namespace

TEST(ReportPrefs, MissingFileGivesTheDefaultAndCreatesNoFile) {
  ReportPrefs prefs;
  EXPECT_EQ(prefs.timebox(), TimeboxSpec::standard());
  EXPECT_FALSE(QFile::exists(prefsPath()));
  EXPECT_TRUE(QFileInfo(QDir::homePath() + "/.ambrel").isDir());
}

TEST(ReportPrefs, AnUnusableFileGivesTheDefaultAndStaysAsItIs) {
  const QByteArray cases[] = {
      R"({"timebox":{"startMinute":600,"endMinute":540,"weekdays":[2,3],"abandonAfter":600}})",
      R"({"timebox":{"startMinute":540,"endMinute":5000,"weekdays":[2,3],"abandonAfter":600}})",
      R"({"timebox":{"startMinute":540,"endMinute":1440,"weekdays":[2,3],"abandonAfter":600}})",
      R"({"timebox":{"startMinute":-60,"endMinute":1080,"weekdays":[2,3],"abandonAfter":600}})",
      R"({"timebox":{"startMinute":480,"endMinute":1020,"weekdays":[2,3]}})",
      R"({"timebox":{"startMinute":480.5,"endMinute":1020,"weekdays":[2,3],"abandonAfter":600}})",
      R"({"timebox":{"startMinute":"480","endMinute":1020,"weekdays":[2,3],"abandonAfter":600}})",
      R"({"timebox":{"startMinute":480,"endMinute":1020,"weekdays":["2"],"abandonAfter":600}})",
      R"({"timebox":null})",
      R"({"box":{"startMinute":480,"endMinute":1020,"weekdays":[2,3],"abandonAfter":600}})",
      "null",
      "[]",
      "{\"timebox\":{\"startMinute\":480,",
      "not json at all",
      "",
  };
  for (const QByteArray& content : cases) {
    ASSERT_TRUE(testenv::writeFile(prefsPath(), content));
    ReportPrefs prefs;
    EXPECT_EQ(prefs.timebox(), TimeboxSpec::standard()) << content.toStdString();
    EXPECT_EQ(testenv::readFile(prefsPath()), content);
    EXPECT_EQ(QDir(QDir::homePath() + "/.ambrel").entryList(QDir::Files), QStringList{"report.json"}) << "nothing moved aside";
  }
}

TEST(ReportPrefs, AValidBoxIsLoadedAndRewrittenAtOnceWithOnlyItsKeys) {
  ASSERT_TRUE(testenv::writeFile(
      prefsPath(),
      R"({"timebox":{"weekdays":[6,2,3,4,5],"abandonAfter":600,"endMinute":1020,"startMinute":480,"note":1},"other":true})"));
  ReportPrefs prefs;
  EXPECT_EQ(prefs.timebox(), kEarly);
  EXPECT_EQ(testenv::readFile(prefsPath()),
            R"({"timebox":{"startMinute":480,"endMinute":1020,"weekdays":[2,3,4,5,6],"abandonAfter":600}})");
  struct stat st{};
  ASSERT_EQ(::stat(QFile::encodeName(prefsPath()).constData(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0600u);
}

TEST(ReportPrefs, AnEmptyWeekdayListIsKept) {
  ASSERT_TRUE(testenv::writeFile(prefsPath(), R"({"timebox":{"startMinute":540,"endMinute":1080,"weekdays":[],"abandonAfter":600}})"));
  EXPECT_EQ(ReportPrefs().timebox(), (TimeboxSpec{540, 1080, {}, 600}));
}

TEST(ReportPrefs, OnlyARealChangeIsAnnouncedAndWritten) {
  ReportPrefs prefs;
  QSignalSpy changed(&prefs, &ReportPrefs::timeboxChanged);
  prefs.setTimebox(TimeboxSpec::standard());
  EXPECT_EQ(changed.count(), 0);
  EXPECT_FALSE(QFile::exists(prefsPath()));

  prefs.setTimebox(kEarly);
  EXPECT_EQ(changed.count(), 1);
  const ino_t written = inodeOf(prefsPath());
  const QDateTime modified = QFileInfo(prefsPath()).lastModified();
  ASSERT_NE(written, 0u);
  prefs.setTimebox(TimeboxSpec{480, 1020, {6, 5, 4, 3, 2}, 600});  // the same set in another order
  EXPECT_EQ(changed.count(), 1);
  EXPECT_EQ(inodeOf(prefsPath()), written);
  EXPECT_EQ(QFileInfo(prefsPath()).lastModified(), modified);
  EXPECT_EQ(ReportPrefs().timebox(), kEarly);
}

// Run as an unprivileged user by UnwritableFolderKeepsTheNewBoxForTheRun when the tests run as root.
TEST(ReportPrefsProbe, ChangeInAnUnwritableFolder) {
  const QByteArray path = qgetenv("AMBREL_PREFS_PROBE");
  if (path.isEmpty()) GTEST_SKIP() << "started by UnwritableFolderKeepsTheNewBoxForTheRun";
  ReportPrefs prefs(QString::fromLocal8Bit(path));
  EXPECT_EQ(prefs.timebox(), kEarly);
  const TimeboxSpec late{600, 1200, {1, 7}, 300};
  prefs.setTimebox(late);
  EXPECT_EQ(prefs.timebox(), late);
  EXPECT_EQ(ReportPrefs(QString::fromLocal8Bit(path)).timebox(), kEarly);  // the next launch
}

TEST(ReportPrefs, UnwritableFolderKeepsTheNewBoxForTheRun) {
  // The stored box is valid but not in the writer's form, so loading tries to write it back too.
  const QByteArray stored = R"({"timebox":{"endMinute":1020,"startMinute":480,"weekdays":[2,3,4,5,6],"abandonAfter":600}})";
  QByteArray base = QFile::encodeName(QDir::tempPath() + "/ambrel-prefs-XXXXXX");
  ASSERT_NE(::mkdtemp(base.data()), nullptr);
  const QString folder = QFile::decodeName(base) + "/.ambrel";
  auto cleanup = qScopeGuard([&] {
    ::chmod(QFile::encodeName(folder).constData(), 0700);
    QDir(QFile::decodeName(base)).removeRecursively();
  });
  ::chmod(base.constData(), 0755);
  ASSERT_TRUE(testenv::writeFile(folder + "/report.json", stored));
  ::chmod(QFile::encodeName(folder + "/report.json").constData(), 0644);
  if (::geteuid() != 0) {
    ::chmod(QFile::encodeName(folder).constData(), 0500);
    ReportPrefs prefs(folder + "/report.json");
    EXPECT_EQ(prefs.timebox(), kEarly);
    prefs.setTimebox({600, 1200, {1, 7}, 300});
    EXPECT_EQ(prefs.timebox(), (TimeboxSpec{600, 1200, {1, 7}, 300}));
    EXPECT_EQ(ReportPrefs(folder + "/report.json").timebox(), kEarly);
  } else {
    ::chmod(QFile::encodeName(folder).constData(), 0755);
    const auto run =
        testenv::runAsNobody("ReportPrefsProbe.ChangeInAnUnwritableFolder", {{"AMBREL_PREFS_PROBE", folder + "/report.json"}});
    if (!run || !run->out.contains("ReportPrefsProbe"))
      GTEST_SKIP() << "the unprivileged user cannot run this test program: "
                   << (run ? run->err.right(300).toStdString() : std::string("no setpriv"));
    EXPECT_TRUE(run->passed()) << run->out.right(2000).toStdString();
  }
  EXPECT_EQ(testenv::readFile(folder + "/report.json"), stored);
}

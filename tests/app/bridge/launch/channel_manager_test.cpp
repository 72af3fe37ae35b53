// The channel manager without a display: the recent folders, the installation check over real
// links, the launch script (run for real by bash against a stand-in helper), private script
// files for launches in quick succession, a missing folder or terminal, and the current target.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QSettings>
#include <sys/stat.h>

#include "bridge/channel_client.h"
#include "bridge/launch/channel_launch_script.h"
#include "bridge/launch/channel_manager.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "support/test_env.h"

namespace {

QString makeFolder(const QString& relative) {
  const QString path = testenv::home() + u'/' + relative;
  QDir().mkpath(path);
  return path;
}

// A helper that prints the folder it runs in and its arguments, as ferrule would start there.
QString standInHelper(const QString& folder) {
  const QString path = makeFolder(folder) + QStringLiteral("/ferrule");
  testenv::writeFile(path, "#!/bin/sh\nprintf 'cwd=%s args=%s\\n' \"$PWD\" \"$*\"\n");
  QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  return path;
}

struct Ran {
  int exitCode = -1;
  QString output;
};

Ran runScript(const QString& script) {
  QProcess bash;
  bash.start(QStringLiteral("/bin/bash"), {script});
  bash.waitForFinished(30000);
  return {bash.exitCode(), QString::fromUtf8(bash.readAllStandardOutput())};
}

int permissionBits(const QString& path) {
  struct stat info {};
  return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? int(info.st_mode & 0777) : -1;
}

class ChannelManagerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    ChannelClient::setChannelSessions({});
    ChannelClient::setCockpitSeams({}, {});
    Toaster::shared().setMessageFilter([this](const QString& m) {
      toasts << m;
      return m;
    });
  }
  void TearDown() override {
    Toaster::shared().setMessageFilter({});
    ChannelClient::setChannelSessions({});
  }

  // A manager whose terminal records the scripts instead of opening a window.
  ChannelManager::Seams recording() {
    ChannelManager::Seams seams;
    seams.helperPath = standInHelper(QStringLiteral("app dir/helpers"));
    seams.runTerminal = [this](const QString& script, const QString& folder) {
      launched << std::pair(script, folder);
      return true;
    };
    return seams;
  }

  QStringList toasts;
  QList<std::pair<QString, QString>> launched;
};

}  // namespace

TEST(ChannelRecentDirsTest, ANewFolderGoesFirstAndTheListKeepsFive) {
  const QStringList five{"A", "B", "C", "D", "E"};
  struct Case {
    QStringList before;
    QString launched;
    QStringList after;
  };
  const Case cases[] = {
      {five, "F", {"F", "A", "B", "C", "D"}},
      {five, "C", {"C", "A", "B", "D", "E"}},
      {{}, "A", {"A"}},
      {{"A", "A/"}, "A", {"A", "A/"}},
  };
  for (const Case& c : cases) EXPECT_EQ(ChannelManager::withRecent(c.before, c.launched), c.after) << c.launched.toStdString();
}

TEST_F(ChannelManagerTest, RecentFoldersPersistAcrossManagers) {
  const QString a = makeFolder("a"), b = makeFolder("b");
  {
    ChannelManager manager(recording());
    EXPECT_TRUE(manager.recentDirs().isEmpty());
    manager.launchSession(a);
    manager.launchSession(b);
    EXPECT_EQ(manager.recentDirs(), (QStringList{b, a}));
  }
  ChannelManager again(recording());
  EXPECT_EQ(again.recentDirs(), (QStringList{b, a}));
  EXPECT_EQ(QSettings().value(ChannelManager::kRecentDirsKey).toStringList(), (QStringList{b, a}));
}

TEST(ChannelInstallCheckTest, OnlyALinkResolvingToThisHelperCounts) {
  const QString helper = standInHelper("bundle");
  const QString other = standInHelper("other-copy");
  const QString local = makeFolder("local-bin"), system = makeFolder("system-bin"), empty = makeFolder("empty-bin");
  const QStringList folders{local, empty, system};
  EXPECT_FALSE(ChannelManager::isInstalled(helper, folders)) << "no link anywhere";

  ASSERT_TRUE(QFile::link(other, local + "/ambrel-claude"));
  EXPECT_FALSE(ChannelManager::isInstalled(helper, folders)) << "a link to another copy";

  // A link in the last folder that reaches the helper through another link.
  ASSERT_TRUE(QFile::link(helper, testenv::home() + "/hop"));
  ASSERT_TRUE(QFile::link(testenv::home() + "/hop", system + "/ambrel-claude"));
  EXPECT_TRUE(ChannelManager::isInstalled(helper, folders));

  // A plain file of that name is no installation.
  testenv::writeFile(empty + "/ambrel-claude", "#!/bin/sh\n");
  EXPECT_FALSE(ChannelManager::isInstalled(helper, {local, empty}));
  EXPECT_FALSE(ChannelManager::isInstalled(testenv::home() + "/missing-helper", folders));
}

// After a relaunch the command an earlier run installed is known at once; a link to another
// copy's helper is not this one's.
TEST_F(ChannelManagerTest, ACommandInstalledBeforeIsFoundWhenTheManagerIsMade) {
  const QString bin = makeFolder("bin");
  const QString helper = makeFolder("bundle3") + "/ferrule";
  const QString other = makeFolder("other-copy") + "/ferrule";
  ASSERT_TRUE(testenv::writeFile(helper, "#!/bin/sh\n"));
  ASSERT_TRUE(testenv::writeFile(other, "#!/bin/sh\n"));
  ChannelManager::Seams seams;
  seams.helperPath = helper;
  seams.cliFolders = {bin};
  struct Case {
    const char* what;
    QString target;
    bool installed;
  };
  for (const Case& c : {Case{"no link", QString(), false}, Case{"another copy's helper", other, false},
                        Case{"this helper", helper, true}}) {
    SCOPED_TRACE(c.what);
    QFile::remove(bin + "/ambrel-claude");
    if (!c.target.isEmpty()) {
      ASSERT_TRUE(QFile::link(c.target, bin + "/ambrel-claude"));
    }
    const ChannelManager manager(seams);
    EXPECT_EQ(manager.cliInstalled(), c.installed);
  }
}

TEST_F(ChannelManagerTest, InstallRunsTheHelperOffTheMainThreadAndThenChecks) {
  // A helper whose install-cli makes the link in the first folder, as ferrule does.
  ChannelManager::Seams seams;
  const QString bin = makeFolder("bin");
  seams.helperPath = makeFolder("bundle2") + "/ferrule";
  testenv::writeFile(seams.helperPath,
                     QStringLiteral("#!/bin/sh\n[ \"$1\" = install-cli ] && ln -sf \"%1\" '%2/ambrel-claude'\n")
                         .arg(seams.helperPath, bin)
                         .toUtf8());
  QFile::setPermissions(seams.helperPath, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  seams.cliFolders = {bin};
  ChannelManager manager(seams);
  EXPECT_FALSE(manager.cliInstalled()) << "nothing installed yet";
  bool done = false;
  manager.installCLI([&] { done = true; });
  EXPECT_FALSE(done);
  ASSERT_TRUE(testenv::waitUntil([&] { return done; }, testenv::kSlowWait));
  EXPECT_TRUE(manager.cliInstalled());
}

TEST_F(ChannelManagerTest, TheScriptEntersAFolderOfAnyNameLiterallyAndRemovesItself) {
  ChannelManager manager(recording());
  const QString folder = makeFolder(QStringLiteral("a \"b\" $c `d` it's"));
  ASSERT_TRUE(manager.launchSession(folder));
  ASSERT_EQ(launched.size(), 1);
  const QString script = launched[0].first;
  EXPECT_EQ(launched[0].second, folder);
  EXPECT_EQ(permissionBits(script), 0700);
  EXPECT_EQ(permissionBits(QFileInfo(script).absolutePath()), 0700);
  const QString text = QString::fromUtf8(testenv::readFile(script));
  EXPECT_TRUE(text.startsWith("#!/bin/bash\nrm -f -- \"$0\"\n"));
  EXPECT_TRUE(text.endsWith(" launch '--permission-mode' 'default'")) << "no line break after the launcher's line";

  QProcess syntax;
  syntax.start("/bin/bash", {"-n", script});
  ASSERT_TRUE(syntax.waitForFinished(30000));
  EXPECT_EQ(syntax.exitCode(), 0) << syntax.readAllStandardError().toStdString();

  const Ran ran = runScript(script);
  EXPECT_EQ(ran.exitCode, 0);
  EXPECT_TRUE(ran.output.contains(QStringLiteral("a \"b\" $c `d` it's ==\n"))) << ran.output.toStdString();
  EXPECT_TRUE(ran.output.endsWith(QStringLiteral("cwd=%1 args=launch --permission-mode default\n").arg(folder))) << ran.output.toStdString();
  EXPECT_FALSE(QFileInfo::exists(script));
}

// The session starts in the mode in which every prompt reaches the app, as a card does, unless
// the user's agent settings (the user's own or the folder's) chose a mode.
TEST_F(ChannelManagerTest, TheSessionAsksThroughTheAppUnlessTheAgentSettingsChoseAMode) {
  ChannelManager manager(recording());
  const QString plain = makeFolder(QStringLiteral("plain"));
  const QString chosen = makeFolder(QStringLiteral("chosen"));
  testenv::writeFile(makeFolder(QStringLiteral("chosen/.claude")) + QStringLiteral("/settings.local.json"),
                     R"({"permissions": {"defaultMode": "acceptEdits"}})");
  ASSERT_TRUE(manager.launchSession(plain));
  ASSERT_TRUE(manager.launchSession(chosen));
  ASSERT_EQ(launched.size(), 2);
  EXPECT_TRUE(runScript(launched[0].first).output.endsWith(
      QStringLiteral("cwd=%1 args=launch --permission-mode default\n").arg(plain)));
  EXPECT_TRUE(runScript(launched[1].first).output.endsWith(QStringLiteral("cwd=%1 args=launch\n").arg(chosen)));
}

TEST_F(ChannelManagerTest, AFolderGoneBeforeTheScriptRunsIsReportedThere) {
  const QString folder = makeFolder("soon gone");
  const QString script = ChannelLaunchScript::write(ChannelLaunchScript::compose(
                                                        folder, standInHelper("h"), ChannelLaunchScript::localizedTexts()))
                             .value();
  QDir(folder).removeRecursively();
  const Ran ran = runScript(script);
  EXPECT_EQ(ran.exitCode, 1);
  EXPECT_TRUE(ran.output.contains(folder));
  EXPECT_FALSE(ran.output.contains("args=launch"));
}

TEST_F(ChannelManagerTest, LaunchesInQuickSuccessionGetScriptsOfTheirOwn) {
  ChannelManager manager(recording());
  const QString first = makeFolder("one"), second = makeFolder("two");
  ASSERT_TRUE(manager.launchSession(first));
  ASSERT_TRUE(manager.launchSession(second));
  ASSERT_EQ(launched.size(), 2);
  EXPECT_NE(launched[0].first, launched[1].first);
  EXPECT_TRUE(runScript(launched[0].first).output.endsWith(QStringLiteral("cwd=%1 args=launch --permission-mode default\n").arg(first)));
  EXPECT_TRUE(runScript(launched[1].first).output.endsWith(QStringLiteral("cwd=%1 args=launch --permission-mode default\n").arg(second)));
}

TEST_F(ChannelManagerTest, AMissingFolderOrTerminalStartsNothingAndSaysSo) {
  ChannelManager::Seams seams = recording();
  ChannelManager manager(seams);
  EXPECT_FALSE(manager.launchSession(testenv::home() + "/not there"));
  EXPECT_TRUE(launched.isEmpty());
  ASSERT_EQ(toasts.size(), 1);
  EXPECT_TRUE(toasts[0].endsWith(testenv::home() + "/not there"));
  const QString launchFolder = ChannelLaunchScript::launchFolder().value();
  EXPECT_TRUE(QDir(launchFolder).isEmpty());

  seams.runTerminal = [](const QString&, const QString&) { return false; };
  ChannelManager without(seams);
  EXPECT_FALSE(without.launchSession(makeFolder("here")));
  ASSERT_EQ(toasts.size(), 2);
  EXPECT_EQ(toasts[1], localized(QStringLiteral("Channel Terminal Missing")));
  EXPECT_TRUE(QDir(launchFolder).isEmpty()) << "the script of a launch that never ran is removed";
}

TEST_F(ChannelManagerTest, TheChooserStartsInTheNewestFolderAndCancellingDoesNothing) {
  ChannelManager::Seams seams = recording();
  QStringList starts;
  std::optional<QString> answer;
  seams.chooseFolder = [&](const QString& start, ChannelManager::Answer reply) {
    starts << start;
    reply(answer);
  };
  ChannelManager manager(seams);
  manager.launchSessionChoosingFolder();
  EXPECT_TRUE(launched.isEmpty());
  answer = makeFolder("chosen");
  manager.launchSessionChoosingFolder();
  manager.launchSessionChoosingFolder();
  EXPECT_EQ(starts, (QStringList{"", "", *answer}));
  EXPECT_EQ(launched.size(), 2);
}

TEST_F(ChannelManagerTest, TheSessionNameAndTerminalFollowTheCurrentTarget) {
  ChannelManager manager(recording());
  std::optional<std::optional<qint32>> found;
  auto ask = [&] {
    found.reset();
    manager.terminalAppPid([&](std::optional<qint32> pid) { found = pid; });
    EXPECT_FALSE(found.has_value()) << "answered later, on the main thread";
    EXPECT_TRUE(testenv::waitUntil([&] { return found.has_value(); }));
  };
  EXPECT_EQ(manager.sessionName(), QString());
  ask();
  EXPECT_EQ(*found, std::nullopt);

  const QUuid card = QUuid::createUuid();
  ChannelClient::setCockpitSeams(
      [card] { return QList<AgentTarget>{{card.toString(), "card", "/tmp", AgentTarget::Route::cockpit(card), {}}}; },
      {});
  EXPECT_EQ(manager.sessionName(), QString()) << "a cockpit card is no channel session";
  ask();
  EXPECT_EQ(*found, std::nullopt);

  ChannelClient::setCockpitSeams({}, {});
  ChannelSession session;
  session.instance = "i1";
  session.name = "channel-one";
  session.pid = qint32(QCoreApplication::applicationPid());
  session.startedAt = QDateTime::currentDateTime().addSecs(-3600);
  ChannelClient::setChannelSessions([session] { return QList<ChannelSession>{session}; });
  EXPECT_EQ(manager.sessionName(), QStringLiteral("channel-one"));
  EXPECT_EQ(manager.status(), ChannelManager::Status::unknown);
  EXPECT_EQ(ChannelManager::statusFromRaw("connected"), ChannelManager::Status::connected);
  EXPECT_EQ(ChannelManager::statusFromRaw("Connected"), std::nullopt);
}

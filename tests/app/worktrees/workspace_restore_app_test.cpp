// The app as a user starts it: the cockpit restores its saved cards when its window opens, and
// the workspace store makes their repository a pinned project and points the selection at them.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>
#include <QTest>
#include <memory>

#include "support/desktop_session.h"
#include "support/test_env.h"
#include "workspace_fixture.h"


namespace {

constexpr auto kAppDeadline = std::chrono::seconds(90);

QString lastEventLine(const QString& name) {
  const QStringList lines = QString::fromUtf8(testenv::readFile(QDir::homePath() + "/.ambrel/logs/debug.log")).split('\n');
  for (auto it = lines.crbegin(); it != lines.crend(); ++it)
    if (it->contains(' ' + name + ' ')) return *it;
  return {};
}

QPoint pointField(const QString& line, const QString& field) {
  const QRegularExpression pattern(' ' + QRegularExpression::escape(field) + QStringLiteral("=\"(-?\\d+),(-?\\d+)\""));
  const QRegularExpressionMatch match = pattern.match(line);
  return match.hasMatch() ? QPoint(match.captured(1).toInt(), match.captured(2).toInt()) : QPoint(-1, -1);
}

}  // namespace

TEST(WorkspaceRestoreApp, RestoredCardsBecomeAPinnedProjectAndTheSelection) {
  overlaytest::DesktopSession desktop;
  const QString failure = desktop.start();
  if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
  GitFixture git;
  const workspacetest::RepoWithWorktrees repo(git);
  workspacetest::writeCockpitCards({repo.main}, {repo.one});

  QProcessEnvironment env = desktop.environment();
  {
    // Each opening of the menu polls usage: with the vendor off no consent question opens over it.
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    stored.setValue(QStringLiteral("usageClaudeEnabled"), QStringLiteral("false"));
  }
  env.insert("HOME", QDir::homePath());
  env.insert("QT_QPA_PLATFORM", "xcb");
  env.remove("AMBREL_TEST_HOST");
  auto app = std::make_unique<QProcess>();
  app->setProcessEnvironment(env);
  app->setProcessChannelMode(QProcess::ForwardedErrorChannel);
  app->start(testenv::binary("ambrel"), {});
  ASSERT_TRUE(app->waitForStarted(30000));
  struct Stop {
    QProcess* process;
    ~Stop() {
      process->terminate();
      if (!process->waitForFinished(30000)) process->kill();
      process->waitForFinished(10000);
    }
  } stop{app.get()};

  // Without a tray host the menu shows at launch; its cockpit button opens the cockpit window,
  // whose first showing restores the saved cards. A click that lands before the menu is mapped
  // is lost, so it is repeated until the file shows the restore.
  QPoint button(-1, -1);
  ASSERT_TRUE(testenv::waitUntil([&] { return (button = pointField(lastEventLine("menu_shown"), "cockpitButton")).x() >= 0; },
                                 kAppDeadline));
  const QString file = QDir::homePath() + "/.ambrel/workspaces.json";
  QJsonObject workspace;
  const auto restored = [&] {
    workspace = workspacetest::firstWorkspace(workspacetest::fileObject(file));
    return workspace.contains("focusedSessionId");
  };
  // The logged centre is relative to the menu window, which the window manager places itself.
  const QString menu = desktop.findWindow(QStringLiteral("^Ambrel$"));
  ASSERT_FALSE(menu.isEmpty());
  for (int attempt = 0; attempt < 4 && !restored(); ++attempt) {
    QTest::qWait(1000);
    desktop.run("xdotool", {"mousemove", "--window", menu, QString::number(button.x()), QString::number(button.y())});
    desktop.run("xdotool", {"click", "1"});
    testenv::waitUntil(restored, std::chrono::seconds(20));
  }
  ASSERT_TRUE(restored()) << testenv::readFile(file).toStdString() << "\n"
                          << testenv::readFile(QDir::homePath() + "/.ambrel/logs/debug.log").right(6000).toStdString();
  const QJsonArray projects = workspace.value("projects").toArray();
  ASSERT_EQ(projects.size(), 1);
  const QJsonObject project = projects.first().toObject();
  EXPECT_EQ(project.value("repoRoot").toString(), repo.main);
  EXPECT_EQ(project.value("isFolderOnly"), QJsonValue(false));
  EXPECT_EQ(workspace.value("pinnedRepoRoots").toArray(), QJsonArray{repo.main});
  // No card was focused and nothing selected: the first card (the agent in the main checkout).
  EXPECT_EQ(workspace.value("selectedProjectId"), project.value("id"));
  EXPECT_EQ(workspace.value("selectedWorktreePath").toString(), repo.main);
  EXPECT_TRUE(workspacetest::isStoredId(workspace.value("focusedSessionId").toString()));
}

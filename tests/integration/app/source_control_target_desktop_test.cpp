// Which worktree Source Control acts on, in the running app: the real ambrel on a private X desktop
// (openbox, a tray host), two real repositories, the cockpit opened from the tray menu and the
// right panel at its narrowest. A supervised launch asked from another repository's row and
// cancelled with Escape leaves the panel on the selected worktree, which its header names whole,
// and Stage All stages that worktree's files; the same launch confirmed moves the panel to the new
// card's worktree. And a commit in a home whose git knows nobody: the commit bar shows git's two
// commands.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSettings>

#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "support/app_process.h"
#include "support/debug_log_lines.h"
#include "support/desktop_session.h"
#include "support/fake_agent.h"
#include "support/test_env.h"
#include "workbench_desktop_rig.h"
#include "worktrees/workspace_store.h"

namespace {

// Generous: the sanitizer build of the app starts slowly on a loaded machine.
constexpr auto kTargetDeadline = std::chrono::seconds(90);

// A repository on `branch` whose `files` are committed and then changed in the working tree.
QString makeRepo(const QString& folder, const QString& branch, const QStringList& files) {
  for (const QString& file : files) {
    if (!testenv::writeFile(folder + '/' + file, "first\n")) return {};
  }
  workbenchrig::gitOutput(folder, {"init", "-q", "-b", branch});
  workbenchrig::gitOutput(folder, {"add", "-A"});
  workbenchrig::gitOutput(folder, {"commit", "-q", "-m", "base"});
  for (const QString& file : files) {
    if (!testenv::writeFile(folder + '/' + file, "first\nchanged\n")) return {};
  }
  return Paths::canonical(folder);
}

// The text as the debug log writes a field's value (quotes and backslashes escaped, line breaks
// as "\n"), to find a value that holds quotes in a line.
QString asLogged(const QString& text) {
  QString out = text;
  out.replace('\\', "\\\\").replace('"', "\\\"").replace('\n', "\\n");
  return out;
}

class SourceControlTargetDesktop : public WorkbenchDesktopRig {
 protected:
  void addSettings(QSettings& settings) const override {
    // The right panel open, at the narrowest width it can be dragged to.
    settings.setValue(QStringLiteral("workbench.rightPanelOpen"), QStringLiteral("true"));
    settings.setValue(QStringLiteral("workbench.rightPanelWidth"), 220);
  }

  // The app started with the workspace holding `repos` (the first selected) and Source Control
  // as the right panel's tab, and the cockpit opened from the tray menu.
  void openOn(const QStringList& repos) {
    {
      WorkspaceStore workspaces;  // over the app's file in this HOME
      std::optional<WorkspaceProject> first;
      for (const QString& repo : repos) {
        const std::optional<WorkspaceProject> project = workspaces.addProject(repo);
        ASSERT_TRUE(project.has_value()) << repo.toStdString();
        if (!first) first = project;
      }
      workspaces.selectWorktree(repos.first(), first->id);
      workspaces.setRightPanelRoute(RightPanelRoute::sourceControl);
    }
    ASSERT_TRUE(app_.start(desktop_, {}, QDir::homePath() + QStringLiteral("/bin")));
    const QString menu = openTrayMenu(kTargetDeadline);
    ASSERT_FALSE(menu.isEmpty()) << debuglog::text().toStdString();
    clickAt(debuglog::field(menu, QStringLiteral("cockpitButton")));
    ASSERT_FALSE(desktop_.findWindow(QStringLiteral("^Cockpit$")).isEmpty()) << desktop_.describe().toStdString();
  }

  static qsizetype count(const QString& name) { return debuglog::events(name).size(); }
  // The first event `name` after the first `seen` that `accept` takes, or empty at the deadline.
  static QString nextEvent(const QString& name, qsizetype seen, const std::function<bool(const QString&)>& accept) {
    return debuglog::nextEvent(name, seen, accept, kTargetDeadline);
  }
  // The newest "source_control_panel" line that `accept` takes, waiting for one.
  static QString panelWhere(const std::function<bool(const QString&)>& accept) {
    QString found;
    testenv::waitUntil(
        [&] {
          const QStringList lines = debuglog::events(QStringLiteral("source_control_panel"));
          for (qsizetype i = lines.size() - 1; i >= 0 && found.isEmpty(); --i)
            if (accept(lines[i])) found = lines[i];
          return !found.isEmpty();
        },
        kTargetDeadline);
    return found;
  }
  static bool shows(const QString& panel, const QString& worktree, const QString& file) {
    return debuglog::field(panel, QStringLiteral("worktree")) == worktree && panel.contains(" row:" + file + "=");
  }
  // The supervised launch asked from the row `rowName`: its sheet's "preflight_sheet_shown" line.
  QString askSupervisedLaunch(const QString& rowName) {
    const qsizetype sheets = count(QStringLiteral("preflight_sheet_shown"));
    if (!chooseFromRowMenu(rowName, QStringLiteral("Navigator New Session Tendrel"), kTargetDeadline)) return {};
    return nextEvent(QStringLiteral("preflight_sheet_shown"), sheets, [](const QString&) { return true; });
  }
  bool windowShown(const QString& title) const {
    return !desktop_.run("xdotool", {"search", "--onlyvisible", "--name", QRegularExpression::escape(title)}).isEmpty();
  }
  void clickAt(const QString& point) {
    const QPoint at = debuglog::point(point);
    ASSERT_GE(at.x(), 0) << point.toStdString();
    desktop_.click(at.x(), at.y());
  }
};

TEST_F(SourceControlTargetDesktop, ACancelledSupervisedLaunchLeavesSourceControlOnTheSelectedWorktree) {
  ASSERT_TRUE(testenv::installFakeAgent());
  const QString alpha = makeRepo(QDir::homePath() + "/src/alpha", "trunk", {"alpha.txt"});
  const QString beta = makeRepo(QDir::homePath() + "/src/beta", "main", {"src/main.rs", "TODO.txt", "README.md", "Cargo.toml"});
  ASSERT_FALSE(alpha.isEmpty() || beta.isEmpty());
  ASSERT_NO_FATAL_FAILURE(openOn({alpha, beta}));
  ASSERT_FALSE(panelWhere([](const QString& l) { return shows(l, "alpha", "alpha.txt"); }).isEmpty())
      << "the header names alpha whole at the panel's narrowest: " << debuglog::events("source_control_panel").join('\n').toStdString();

  // beta's main worktree row: its supervised launch asked, and its sheet dismissed with Escape.
  const QString sheet = askSupervisedLaunch(QStringLiteral("main"));
  ASSERT_FALSE(sheet.isEmpty()) << debuglog::text().toStdString();
  const QString title = debuglog::field(sheet, QStringLiteral("title"));
  ASSERT_TRUE(title.contains(QStringLiteral("beta"))) << sheet.toStdString();
  ASSERT_TRUE(testenv::waitUntil(
      [&] {
        if (!windowShown(title)) return true;
        desktop_.run("xdotool", {"key", "Escape"});
        return false;
      },
      kTargetDeadline))
      << desktop_.describe().toStdString();

  // Stage All, clicked where the panel shows alpha, stages alpha's file and nothing of beta's.
  const QString panel = panelWhere([](const QString& l) { return debuglog::field(l, "stageAll") != "none"; });
  ASSERT_FALSE(panel.isEmpty());
  EXPECT_TRUE(shows(panel, "alpha", "alpha.txt")) << panel.toStdString();
  EXPECT_FALSE(panel.contains(" row:TODO.txt=")) << panel.toStdString();
  clickAt(debuglog::field(panel, "stageAll"));
  EXPECT_TRUE(testenv::waitUntil([&] { return workbenchrig::gitOutput(alpha, {"diff", "--cached", "--name-only"}) == "alpha.txt\n"; }, kTargetDeadline))
      << workbenchrig::gitOutput(alpha, {"status", "--porcelain"}).toStdString();
  EXPECT_EQ(workbenchrig::gitOutput(beta, {"diff", "--cached", "--name-only"}).toStdString(), "") << "nothing of beta was staged";
  EXPECT_FALSE(panelWhere([](const QString& l) { return shows(l, "alpha", "alpha.txt"); }).isEmpty());

  // Confirmed, the launch opens its card in beta, and Source Control follows the card on screen.
  const QString again = askSupervisedLaunch(QStringLiteral("main"));
  ASSERT_FALSE(again.isEmpty()) << debuglog::text().toStdString();
  clickAt(debuglog::field(again, QStringLiteral("open")));
  EXPECT_TRUE(testenv::waitUntil([&] { return testagent::recordedFolders().contains(beta); }, kTargetDeadline)) << testagent::recordedFolders().join(' ').toStdString();
  EXPECT_FALSE(panelWhere([](const QString& l) { return shows(l, "beta", "TODO.txt"); }).isEmpty())
      << debuglog::events("source_control_panel").join('\n').toStdString();
}

TEST_F(SourceControlTargetDesktop, ACommitWithoutAGitIdentityShowsGitsTwoCommandsInTheCommitBar) {
  // This home's git names nobody, and may not guess from the host's name (a name with a domain
  // would give it an address).
  ASSERT_TRUE(testenv::writeFile(QDir::homePath() + "/.gitconfig", "[user]\n\tuseConfigOnly = true\n"));
  const QString repo = makeRepo(QDir::homePath() + "/src/solo", "main", {"a.txt"});
  ASSERT_FALSE(repo.isEmpty());
  workbenchrig::gitOutput(repo, {"add", "a.txt"});
  ASSERT_NO_FATAL_FAILURE(openOn({repo}));
  ASSERT_TRUE(desktop_.setKeyRepeat(false));
  const QString panel = panelWhere([](const QString& l) { return shows(l, "solo", "a.txt"); });
  ASSERT_FALSE(panel.isEmpty()) << debuglog::events("source_control_panel").join('\n').toStdString();

  // The message typed, then Commit clicked (again while a busy machine has not taken the typing).
  clickAt(debuglog::field(panel, "message"));
  desktop_.run("xdotool", {"type", "--delay", "20", "feat: first"});
  QString failed;
  auto lastClick = std::chrono::steady_clock::now() - std::chrono::seconds(10);
  testenv::waitUntil(
      [&] {
        failed = panelWhere([](const QString&) { return true; });
        if (debuglog::field(failed, "commitFailure") != "none") return true;
        if (std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(5)) {
          clickAt(debuglog::field(failed, "commit"));
          lastClick = std::chrono::steady_clock::now();
        }
        return false;
      },
      kTargetDeadline);
  for (const char* command : {R"(git config --global user.email "you@example.com")", R"(git config --global user.name "Your Name")"})
    EXPECT_TRUE(failed.contains(asLogged(QStringLiteral("\n") + command + QStringLiteral("\n")))) << command << "\n" << failed.toStdString();
  EXPECT_EQ(workbenchrig::gitOutput(repo, {"rev-list", "--count", "HEAD"}), "1\n") << "nothing was committed";
}

}  // namespace

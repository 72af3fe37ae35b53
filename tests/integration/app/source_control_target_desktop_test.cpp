// Which worktree Source Control acts on, in the running app: the real ambrel on a private X desktop
// (openbox, a tray host), two real repositories, the cockpit opened from the tray menu and the
// right panel at its narrowest. A supervised launch asked from another repository's row and
// cancelled with Escape leaves the panel on the selected worktree, which its header names whole,
// and Stage All stages that worktree's files; the same launch confirmed moves the panel to the new
// card's worktree. And a commit in a home whose git knows nobody: the commit bar shows git's two
// commands. The panel follows the index: a conflict resolved and staged in a terminal leaves
// Conflicts for Staged and is committed (the commit bar saying meanwhile why Commit waits); a
// staged rename unstaged from its row's menu takes both its names out of the index; and each
// worktree keeps its own message and its own last commit failure, which shows when the user
// comes back to the worktree whose commit failed after they left it.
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
  // The newest "source_control_panel" line naming `worktree` that `accept` takes, waiting for one.
  static QString panelOn(const QString& worktree, const std::function<bool(const QString&)>& accept) {
    return panelWhere([&](const QString& l) { return debuglog::field(l, "worktree") == worktree && accept(l); });
  }
  static QString areaOf(const QString& panel, const QString& file) { return debuglog::field(panel, "area:" + file); }
  // Clicks the navigator's row `rowName` until the panel names `worktree`.
  QString showWorktree(const QString& rowName, const QString& worktree) {
    QString shown;
    testenv::waitUntil(
        [&] {
          const QStringList lines = debuglog::events(QStringLiteral("source_control_panel"));
          if (!lines.isEmpty() && debuglog::field(lines.last(), "worktree") == worktree) shown = lines.last();
          if (!shown.isEmpty()) return true;
          const QRect row = navigatorRow(rowName, kTargetDeadline);
          if (row.isValid()) desktop_.click(row.center().x(), row.center().y());
          testenv::waitUntil([&] {
            const QStringList now = debuglog::events(QStringLiteral("source_control_panel"));
            return !now.isEmpty() && debuglog::field(now.last(), "worktree") == worktree;
          }, std::chrono::seconds(5));
          return false;
        },
        kTargetDeadline);
    return shown;
  }
  // Types `text` into the shown panel's message box, until the box holds that many characters.
  void typeMessage(const QString& worktree, const QString& text) {
    const QString panel = panelOn(worktree, [](const QString&) { return true; });
    ASSERT_FALSE(panel.isEmpty());
    clickAt(debuglog::field(panel, "message"));
    desktop_.run("xdotool", {"type", "--delay", "20", text});
    const QString typed = QString::number(text.size());
    ASSERT_FALSE(panelOn(worktree, [&](const QString& l) { return debuglog::field(l, "messageChars") == typed; }).isEmpty())
        << debuglog::events("source_control_panel").join('\n').toStdString();
  }
  // Clicks Commit every few seconds (a busy machine may not take the first click) until `done`.
  bool commitUntil(const QString& worktree, const std::function<bool()>& done) {
    auto lastClick = std::chrono::steady_clock::now() - std::chrono::seconds(10);
    return testenv::waitUntil(
        [&] {
          if (done()) return true;
          if (std::chrono::steady_clock::now() - lastClick > std::chrono::seconds(5)) {
            clickAt(debuglog::field(panelOn(worktree, [](const QString&) { return true; }), "commit"));
            lastClick = std::chrono::steady_clock::now();
          }
          return false;
        },
        kTargetDeadline);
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


// The one identity the app's own commits use in this home.
bool writeIdentity() {
  return testenv::writeFile(QDir::homePath() + "/.gitconfig", "[user]\n\tname = Desk\n\temail = desk@example.invalid\n");
}

TEST_F(SourceControlTargetDesktop, AConflictResolvedInATerminalLeavesConflictsForStagedAndIsCommitted) {
  ASSERT_TRUE(writeIdentity());
  const QString repo = makeRepo(QDir::homePath() + "/src/merge", "main", {"README.md"});
  ASSERT_FALSE(repo.isEmpty());
  workbenchrig::gitOutput(repo, {"commit", "-qam", "ours"});
  workbenchrig::gitOutput(repo, {"checkout", "-q", "-b", "c1", "HEAD~1"});
  ASSERT_TRUE(testenv::writeFile(repo + "/README.md", "first\ntheirs\n"));
  workbenchrig::gitOutput(repo, {"commit", "-qam", "theirs"});
  workbenchrig::gitOutput(repo, {"checkout", "-q", "main"});
  workbenchrig::gitOutput(repo, {"merge", "-q", "c1"});
  ASSERT_EQ(workbenchrig::gitOutput(repo, {"status", "--porcelain"}), "UU README.md\n");
  // The panel opened on a repository already in a merge reads the conflict.
  ASSERT_NO_FATAL_FAILURE(openOn({repo}));
  ASSERT_TRUE(desktop_.setKeyRepeat(false));
  ASSERT_FALSE(panelOn("merge", [](const QString& l) { return areaOf(l, "README.md") == "conflicts"; }).isEmpty())
      << debuglog::events("source_control_panel").join('\n').toStdString();
  ASSERT_NO_FATAL_FAILURE(typeMessage("merge", "Merge c1"));
  const QString waiting = panelOn("merge", [](const QString& l) { return debuglog::field(l, "messageChars") == "8"; });
  EXPECT_EQ(debuglog::field(waiting, "commitBlocked"), localized("Source Control Commit Blocked Conflicts")) << waiting.toStdString();

  // Resolved and staged from a terminal, as an agent would.
  ASSERT_TRUE(testenv::writeFile(repo + "/README.md", "first\nours and theirs\n"));
  ASSERT_TRUE(workbenchrig::gitSucceeds(repo, {"add", "README.md"}));
  const QString staged = panelOn("merge", [](const QString& l) { return areaOf(l, "README.md") == "staged"; });
  ASSERT_FALSE(staged.isEmpty()) << debuglog::events("source_control_panel").join('\n').toStdString();
  EXPECT_EQ(debuglog::field(staged, "commitBlocked"), "none") << staged.toStdString();
  EXPECT_TRUE(commitUntil("merge", [&] { return workbenchrig::gitOutput(repo, {"log", "-1", "--format=%s"}) == "Merge c1\n"; }))
      << workbenchrig::gitOutput(repo, {"status"}).toStdString();
  EXPECT_EQ(workbenchrig::gitOutput(repo, {"rev-list", "--count", "--merges", "HEAD"}), "1\n");
  EXPECT_FALSE(panelOn("merge", [](const QString& l) { return !l.contains(" row:"); }).isEmpty())
      << "the list is clean after the commit: " << debuglog::events("source_control_panel").join('\n').toStdString();
}

TEST_F(SourceControlTargetDesktop, UnstagingARenameFromItsRowsMenuTakesBothNamesOutOfTheIndex) {
  const QString repo = makeRepo(QDir::homePath() + "/src/alpha", "trunk", {"notes.txt", "other.txt"});
  ASSERT_FALSE(repo.isEmpty());
  workbenchrig::gitOutput(repo, {"checkout", "-q", "--", "."});
  ASSERT_TRUE(workbenchrig::gitSucceeds(repo, {"mv", "notes.txt", "NOTES.md"}));
  ASSERT_NO_FATAL_FAILURE(openOn({repo}));
  const QString panel = panelOn("alpha", [](const QString& l) { return areaOf(l, "NOTES.md") == "staged"; });
  ASSERT_FALSE(panel.isEmpty()) << debuglog::events("source_control_panel").join('\n').toStdString();

  // The row's menu, then its Unstage entry; again while a busy machine has not taken the click.
  const QPoint badge = debuglog::point(debuglog::field(panel, "badge:NOTES.md"));
  ASSERT_GE(badge.x(), 0) << panel.toStdString();
  QString question;
  for (int attempt = 0; attempt < 5 && question.isEmpty(); ++attempt) {
    const qsizetype menus = debuglog::events(QStringLiteral("source_control_row_menu")).size();
    desktop_.run("xdotool", {"mousemove", QString::number(badge.x()), QString::number(badge.y()), "click", "3"});
    const QString menu = debuglog::nextEvent(QStringLiteral("source_control_row_menu"), menus,
                                             [](const QString&) { return true; }, std::chrono::seconds(20));
    if (menu.isEmpty()) continue;
    const qsizetype seen = debuglog::events(QStringLiteral("source_control_confirmation")).size();
    clickAt(debuglog::field(menu, "Source Control Unstage"));
    question = debuglog::nextEvent(QStringLiteral("source_control_confirmation"), seen, [](const QString&) { return true; },
                                   std::chrono::seconds(20));
    if (question.isEmpty()) desktop_.run("xdotool", {"key", "Escape"});
  }
  ASSERT_FALSE(question.isEmpty()) << debuglog::text().right(4000).toStdString();
  EXPECT_TRUE(debuglog::field(question, "message").contains("NOTES.md")) << question.toStdString();
  clickAt(debuglog::field(question, "confirm"));
  EXPECT_TRUE(testenv::waitUntil(
      [&] { return workbenchrig::gitOutput(repo, {"status", "--porcelain"}) == " D notes.txt\n?? NOTES.md\n"; }, kTargetDeadline))
      << workbenchrig::gitOutput(repo, {"status", "--porcelain"}).toStdString();
  EXPECT_FALSE(panelOn("alpha", [](const QString& l) {
                 return areaOf(l, "notes.txt") == "changes" && areaOf(l, "NOTES.md") == "untracked";
               }).isEmpty())
      << debuglog::events("source_control_panel").join('\n').toStdString();
}

TEST_F(SourceControlTargetDesktop, EachWorktreeKeepsItsMessageAndItsLastCommitFailure) {
  ASSERT_TRUE(writeIdentity());
  const QString alpha = makeRepo(QDir::homePath() + "/src/alpha", "trunk", {"alpha.txt"});
  const QString beta = makeRepo(QDir::homePath() + "/src/beta", "main", {"TODO.txt"});
  ASSERT_FALSE(alpha.isEmpty() || beta.isEmpty());
  workbenchrig::gitOutput(alpha, {"add", "alpha.txt"});
  workbenchrig::gitOutput(beta, {"add", "TODO.txt"});
  // alpha's commit waits in its hook until the test lets it go, then fails.
  const QString marks = QDir::homePath();
  const QString hook = alpha + "/.git/hooks/pre-commit";
  ASSERT_TRUE(testenv::writeFile(hook, QStringLiteral("#!/bin/sh\ntouch '%1/hook-started'\n"
                                                      "while [ ! -e '%1/release' ]; do sleep 0.1; done\n"
                                                      "echo 'lint says no' >&2\ntouch '%1/hook-done'\nexit 1\n")
                                           .arg(marks)
                                           .toUtf8()));
  ASSERT_TRUE(QFile::setPermissions(hook, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner));
  ASSERT_NO_FATAL_FAILURE(openOn({alpha, beta}));
  ASSERT_TRUE(desktop_.setKeyRepeat(false));
  ASSERT_FALSE(panelOn("alpha", [](const QString& l) { return areaOf(l, "alpha.txt") == "staged"; }).isEmpty());
  ASSERT_NO_FATAL_FAILURE(typeMessage("alpha", "Add the todo list"));

  // beta's box is its own: empty, then "Merge c1"; alpha's comes back whole.
  const QString onBeta = showWorktree("main", "beta");
  ASSERT_FALSE(onBeta.isEmpty()) << debuglog::events("source_control_panel").join('\n').toStdString();
  EXPECT_EQ(debuglog::field(onBeta, "messageChars"), "0") << onBeta.toStdString();
  ASSERT_NO_FATAL_FAILURE(typeMessage("beta", "Merge c1"));
  const QString backOnAlpha = showWorktree("trunk", "alpha");
  ASSERT_FALSE(backOnAlpha.isEmpty());
  EXPECT_EQ(debuglog::field(backOnAlpha, "messageChars"), "17") << backOnAlpha.toStdString();

  // alpha's commit started, the user moved to beta, and there it failed.
  EXPECT_TRUE(commitUntil("alpha", [&] { return QFile::exists(marks + "/hook-started"); }));
  ASSERT_FALSE(showWorktree("main", "beta").isEmpty());
  ASSERT_TRUE(testenv::writeFile(marks + "/release", ""));
  ASSERT_TRUE(testenv::waitUntil([&] { return QFile::exists(marks + "/hook-done"); }, kTargetDeadline));
  const QString afterOnBeta = panelOn("beta", [](const QString& l) { return debuglog::field(l, "busy") == "no"; });
  ASSERT_FALSE(afterOnBeta.isEmpty()) << debuglog::events("source_control_panel").join('\n').toStdString();
  EXPECT_EQ(debuglog::field(afterOnBeta, "commitFailure"), "none") << afterOnBeta.toStdString();
  EXPECT_EQ(debuglog::field(afterOnBeta, "messageChars"), "8") << afterOnBeta.toStdString();
  const QString failedOnAlpha = showWorktree("trunk", "alpha");
  ASSERT_FALSE(failedOnAlpha.isEmpty());
  const QString told = panelOn("alpha", [](const QString& l) { return debuglog::field(l, "commitFailure") != "none"; });
  EXPECT_TRUE(debuglog::field(told, "commitFailure").contains("lint says no")) << told.toStdString();
  EXPECT_EQ(debuglog::field(told, "messageChars"), "17") << told.toStdString();
  EXPECT_EQ(workbenchrig::gitOutput(alpha, {"rev-list", "--count", "HEAD"}), "1\n") << "nothing was committed";
}

}  // namespace

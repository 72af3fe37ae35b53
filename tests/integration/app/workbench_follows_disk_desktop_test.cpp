// The workbench following the disk through one watch, in the running app on a private X desktop,
// with every explorer section closed: a new file made outside raises the section header's count;
// `git worktree add` and `git worktree remove --force` run in a terminal bring and take away the
// worktree's row and section without the toolbar's refresh, and the new worktree's header counts
// a file made in it; Source Control then shows an outside `git add`, `git reset` and a new file.
#include <gtest/gtest.h>

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <cstdio>

#include "support/app_process.h"
#include "support/debug_log_lines.h"
#include "support/desktop_session.h"
#include "support/test_env.h"
#include "workbench_desktop_rig.h"
#include "worktrees/workspace_store.h"

namespace {

// Generous: the sanitizer build of the app starts slowly on a loaded machine.
constexpr auto kStartDeadline = std::chrono::seconds(90);
// Long beside the two seconds a change takes to show, short beside anything else that would read
// the disk again: without the one watch, the panel and the headers wait for a click or a refresh.
constexpr auto kFollowDeadline = std::chrono::seconds(20);

bool writeDiskFile(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

// The field `name` of the newest event `event`.
QString newestField(const QString& event, const QString& name) {
  const QStringList lines = debuglog::events(event);
  return lines.isEmpty() ? QString() : debuglog::field(lines.last(), name);
}

QString sectionOf(const QString& name) { return newestField(QStringLiteral("explorer_panel"), QStringLiteral("section:") + name); }
QString rowCount(const QString& name) { return newestField(QStringLiteral("navigator_rows"), name + QStringLiteral("-changed")); }
QString panelArea(const QString& file) { return newestField(QStringLiteral("source_control_panel"), QStringLiteral("area:") + file); }

bool anySectionOpened() {
  for (const QString& line : debuglog::events(QStringLiteral("explorer_panel")))
    if (line.contains(QStringLiteral("|open|"))) return true;
  return false;
}

class WorkbenchFollowsDisk : public WorkbenchDesktopRig {
 protected:
  void addSettings(QSettings& settings) const override {
    settings.setValue(QStringLiteral("workbench.rightPanelOpen"), QStringLiteral("true"));
  }

  void clickAt(const QString& point) {
    const QPoint at = debuglog::point(point);
    ASSERT_GE(at.x(), 0) << point.toStdString();
    desktop_.click(at.x(), at.y());
  }

  // Opens the tray menu, then the cockpit from it; false when either did not come.
  bool openCockpit() {
    const QString menu = openTrayMenu(kStartDeadline);
    if (menu.isEmpty()) return false;
    const qsizetype before = debuglog::events(QStringLiteral("workbench_columns")).size();
    clickAt(debuglog::field(menu, QStringLiteral("cockpitButton")));
    return !debuglog::nextEvent(QStringLiteral("workbench_columns"), before, [](const QString&) { return true; },
                                kStartDeadline)
                .isEmpty();
  }

  // Waits for `shown` and prints how long it took after `what` was done.
  bool follows(const char* what, const std::function<bool()>& shown) {
    QElapsedTimer latency;
    latency.start();
    const bool inTime = testenv::waitUntil(shown, kFollowDeadline);
    std::printf("%s: shown after %lld ms\n", what, static_cast<long long>(latency.elapsed()));
    return inTime;
  }
};

}  // namespace

TEST_F(WorkbenchFollowsDisk, WithEverySectionClosedThePanelTheHeadersAndTheWorktreeListFollowOutsideChanges) {
  const QString beta = QDir::homePath() + QStringLiteral("/src/beta");
  const QString wt2 = QDir::homePath() + QStringLiteral("/src/beta-wt2");
  ASSERT_TRUE(QDir().mkpath(beta));
  ASSERT_TRUE(writeDiskFile(beta + QStringLiteral("/README.md"), "readme\n"));
  ASSERT_TRUE(workbenchrig::gitSucceeds(beta, {"init", "-q", "-b", "main"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(beta, {"add", "-A"}));
  ASSERT_TRUE(workbenchrig::gitSucceeds(beta, {"commit", "-q", "-m", "start"}));
  ASSERT_TRUE(writeDiskFile(beta + QStringLiteral("/b.txt"), "b\n"));
  {
    WorkspaceStore workspaces;  // over the app's file in this HOME: nothing selected, no section open
    ASSERT_TRUE(workspaces.addProject(beta).has_value());
  }
  ASSERT_TRUE(testenv::writeFile(QDir::homePath() + QStringLiteral("/.ambrel/cockpit.json"), "{\"slots\": []}"));
  ASSERT_TRUE(app_.start(desktop_, {}, QDir::homePath() + QStringLiteral("/bin")));
  ASSERT_TRUE(openCockpit()) << debuglog::text().toStdString() << desktop_.describe().toStdString();
  ASSERT_TRUE(testenv::waitUntil(
      [] { return sectionOf("main").endsWith("|closed|primary|1") && rowCount("main") == "1"; }, kStartDeadline))
      << debuglog::text().right(6000).toStdString();
  ASSERT_FALSE(debuglog::nextEvent("worktree_row_watch", 0, [](const QString&) { return true; }, kStartDeadline).isEmpty());

  // The explorer's closed header counts a file made outside, as the row does.
  ASSERT_TRUE(writeDiskFile(beta + QStringLiteral("/new1.txt"), "n\n"));
  EXPECT_TRUE(follows("a new file in the closed header", [] { return sectionOf("main").endsWith("|closed|primary|2"); }))
      << sectionOf("main").toStdString();
  EXPECT_TRUE(testenv::waitUntil([] { return rowCount("main") == "2"; }, kFollowDeadline)) << rowCount("main").toStdString();

  // A worktree added in a terminal: its row and its section come, and its header counts its file.
  ASSERT_TRUE(workbenchrig::gitSucceeds(beta, {"worktree", "add", "-q", "../beta-wt2", "-b", "wt2"}));
  EXPECT_TRUE(follows("git worktree add in the rows and the sections",
                      [] { return rowCount("wt2") == "0" && sectionOf("wt2").endsWith("|closed|other|0"); }))
      << debuglog::events("navigator_rows").join('\n').toStdString();
  ASSERT_TRUE(writeDiskFile(wt2 + QStringLiteral("/in-wt2.txt"), "w\n"));
  EXPECT_TRUE(follows("a new file in the linked worktree's header", [] { return sectionOf("wt2").endsWith("|closed|other|1"); }))
      << sectionOf("wt2").toStdString();
  // And removed: the row and the section go.
  ASSERT_TRUE(workbenchrig::gitSucceeds(beta, {"worktree", "remove", "--force", "../beta-wt2"}));
  EXPECT_TRUE(follows("git worktree remove in the rows and the sections",
                      [] { return rowCount("wt2").isEmpty() && sectionOf("wt2").isEmpty(); }))
      << debuglog::events("navigator_rows").join('\n').toStdString();

  // Source Control, the worktree then selected by its row, its section still closed: a stage, an
  // unstage and a new file.
  const qsizetype panels = debuglog::events(QStringLiteral("source_control_panel")).size();
  clickAt(newestField("explorer_panel", "route:sourceControl"));
  ASSERT_FALSE(debuglog::nextEvent("source_control_panel", panels, [](const QString&) { return true; }, kStartDeadline).isEmpty())
      << debuglog::text().right(4000).toStdString();
  for (int attempt = 0; attempt < 3 && panelArea("new1.txt").isEmpty(); ++attempt) {
    const QRect row = debuglog::rect(newestField("navigator_rows", "main"));
    ASSERT_TRUE(row.isValid()) << debuglog::events("navigator_rows").join('\n').toStdString();
    desktop_.click(row.center().x(), row.center().y());
    testenv::waitUntil([] { return !panelArea("new1.txt").isEmpty(); }, std::chrono::seconds(20));
  }
  ASSERT_EQ(panelArea("new1.txt"), "untracked") << debuglog::events("source_control_panel").join('\n').toStdString();
  ASSERT_TRUE(workbenchrig::gitSucceeds(beta, {"add", "new1.txt"}));
  EXPECT_TRUE(follows("git add in Source Control", [] { return panelArea("new1.txt") == "staged"; }))
      << panelArea("new1.txt").toStdString();
  ASSERT_TRUE(workbenchrig::gitSucceeds(beta, {"reset", "-q"}));
  EXPECT_TRUE(follows("git reset in Source Control", [] { return panelArea("new1.txt") == "untracked"; }))
      << panelArea("new1.txt").toStdString();
  ASSERT_TRUE(writeDiskFile(beta + QStringLiteral("/new2.txt"), "n\n"));
  EXPECT_TRUE(follows("a new file in Source Control", [] { return panelArea("new2.txt") == "untracked"; }))
      << debuglog::events("source_control_panel").join('\n').toStdString();
  EXPECT_FALSE(anySectionOpened()) << debuglog::events("explorer_panel").join('\n').toStdString();
}

// The workbench centre over 20 projects (19 real repositories of 10 or 11 worktrees, and one of
// 40), 240 worktrees and 300 cards (280 sleeping, 10 live shells in one worktree of the large
// project and 10 in another). Measured in the cockpit window, once the worktree listing landed:
//   - the worktree page's update after a listing that changes one worktree's status, for the
//     40-worktree project, against the worktree builder for that project alone in the same round
//     (target: at most 3x);
//   - choosing a worktree with 10 cards: from the tile's click to the moment the grid's first paint
//     begins (target: under 16 ms at the median), with the store writing behind as the app's does;
//   - the page choice on a card-list change that keeps the page (target: under 0.2 ms).
#include <QApplication>
#include <QAbstractButton>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "alerts/window_watch.h"
#include "card/cockpit_session.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/live_matching.h"
#include "cockpit/view/cockpit_view.h"
#include "cockpit/view/cockpit_window_view.h"
#include "kit/paths.h"
#include "navigation/model/navigator_row_builder.h"
#include "worktrees/view/navigator_worktree_picker_view.h"
#include "navigation/view/workbench/workbench_shell_view.h"
#include "vault/user_stores.h"
#include "worktrees/view/worktree_workbench_view.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"
#include "../common/bench_git.h"
#include "../common/bench_workbench_input.h"
#include "catalog/session_prefs.h"
#include "groups/conflict_detector.h"

namespace {

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * double(values.size() - 1) + 0.5))];
}


const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

bool waitFor(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

// The large project: a main checkout and 39 linked worktrees, each one commit ahead of main so
// that every one of them keeps its tile (a merged and clean worktree has none).
QStringList makeLargeRepository(const QString& repo) {
  QDir().mkpath(repo);
  QFile readme(repo + QStringLiteral("/README"));
  if (!readme.open(QIODevice::WriteOnly)) return {};
  readme.write("large\n");
  readme.close();
  if (!benchGit(repo, {"init", "-q", "-b", "main"}) || !benchGit(repo, {"add", "-A"}) ||
      !benchGit(repo, {"commit", "-q", "-m", "start"}))
    return {};
  QStringList trees{repo};
  for (int w = 0; w < 39; ++w) {
    const QString path = repo + QStringLiteral("-worktrees/wt-%1").arg(w);
    if (!benchGit(repo, {"worktree", "add", "-q", "-b", QStringLiteral("large/%1").arg(w), path}) ||
        !benchGit(path, {"commit", "-q", "--allow-empty", "-m", QStringLiteral("work %1").arg(w)}))
      return {};
    trees.append(path);
  }
  return trees;
}

// Notes whether any widget inside `root` (or `root` itself) was painted since the last reset, and
// when the first such paint began on the given timer.
class GridPaintWatch : public QObject {
 public:
  explicit GridPaintWatch(QWidget* root) : root_(root) {}
  bool painted = false;
  const QElapsedTimer* since = nullptr;
  double paintedAtMs = 0;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && !painted) {
      auto* widget = qobject_cast<QWidget*>(watched);
      if (widget && (widget == root_ || root_->isAncestorOf(widget))) {
        painted = true;
        if (since) paintedAtMs = msSince(*since);
      }
    }
    return QObject::eventFilter(watched, event);
  }

 private:
  QWidget* root_;
};

// The application, noting while `tracing` every event delivered at the outermost level: when it
// began on the timer, what received it, and how long it took.
class TracedApplication : public QApplication {
 public:
  using QApplication::QApplication;
  struct Delivery {
    double atMs;
    double tookMs;
    QString what;
  };
  const QElapsedTimer* tracing = nullptr;
  std::vector<Delivery> deliveries;

  bool notify(QObject* receiver, QEvent* event) override {
    if (!tracing || depth_ > 0) return QApplication::notify(receiver, event);
    const double at = msSince(*tracing);
    const QString what = QStringLiteral("%1 %2").arg(QString::fromLatin1(receiver->metaObject()->className())).arg(int(event->type()));
    ++depth_;
    const bool done = QApplication::notify(receiver, event);
    --depth_;
    deliveries.push_back({at, msSince(*tracing) - at, what});
    return done;
  }

 private:
  int depth_ = 0;
};

// The listing with one worktree's status changed by one altered file, when `changed`.
QList<RepoGroup> withStatusChange(QList<RepoGroup> repos, const QString& mainRoot, const QString& tree, bool changed) {
  if (!changed) return repos;
  for (RepoGroup& group : repos) {
    if (Paths::canonical(group.mainRoot) != mainRoot) continue;
    for (RepoGroup::Row& row : group.worktrees)
      if (Paths::canonical(row.tree.path) == tree) {
        GitStatus status = row.status.value_or(GitStatus{});
        ++status.dirty;
        row.status = status;
      }
  }
  return repos;
}

}  // namespace

int main(int argc, char** argv) {
  TracedApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 50;
  const QString root = QDir::homePath() + QStringLiteral("/bench");
  std::printf("making 19 repositories with 200 worktrees and one with 40...\n");
  std::fflush(stdout);
  QStringList worktrees;
  const QStringList repos = makeRepositories(root, worktrees);
  const QStringList large = makeLargeRepository(root + QStringLiteral("/large"));
  if (repos.isEmpty() || large.isEmpty()) {
    std::printf("could not make the repositories\n");
    return 1;
  }
  CockpitStore store;
  WorkspaceStore& workspace = store.userStores().workspaces;
  workspace.writeBehind();  // as the app's store
  workspace.switchToWorkspace(workspace.createWorkspace(QStringLiteral("bench")).id);
  for (const QString& repo : repos) workspace.addProject(repo);
  const std::optional<WorkspaceProject> project = workspace.addProject(large.first());
  if (!project) return 1;
  const QString chosen = Paths::canonical(large[5]);
  const QString other = Paths::canonical(large[6]);
  const QString changedTree = Paths::canonical(large[20]);
  for (int i = 0; i < 10; ++i) store.births().openCardIn(chosen, CockpitPrefs::Program::shell);
  for (int i = 0; i < 10; ++i) store.births().openCardIn(other, CockpitPrefs::Program::shell);
  fillSleepingCards(store, worktrees);
  workspace.selectProject(project->id);
  workspace.selectWorktree(std::nullopt, project->id);

  WindowWatch watch;
  CockpitWindowView window(&store, &watch, {}, CockpitViewStores{SessionPrefs::shared(), ConflictDetector::shared()});
  window.resize(1600, 900);
  window.show();
  WorkbenchShellView* shell = window.workbench();
  WorktreeWorkbenchView* centre = window.workbenchCentre();
  WorktreeStore* listing = shell->worktrees();
  const auto landed = [&] {
    return !listing->loading() && listing->checkedAt().has_value() && listing->measuring().isEmpty() &&
           listing->repos().size() == 20;
  };
  if (!waitFor(landed, 300000)) {
    std::printf("the worktree listing did not land\n");
    return 1;
  }
  NavigatorWorktreePickerView* picker = centre->worktreePicker();
  if (!waitFor([&] { return centre->page() == WorktreeWorkbenchView::Page::worktrees && picker->tileHead(chosen); }, 60000)) {
    std::printf("the worktree page did not show the large project\n");
    return 1;
  }
  QApplication::processEvents();
  const QString mainRoot = Paths::canonical(large.first());
  const auto liveCwd = [&](const CockpitSession& card) { return store.live().liveCwd(card); };
  const QList<CockpitSession*> sessions = store.registry().sessions();

  // 1. The page's update over a listing that changes one status, against the builder alone.
  std::vector<double> builder, update, ratio, repaint;
  int tiles = 0;
  const int linesBefore = picker->statusLinesDrawn();
  for (int round = 0; round < rounds * 4; ++round) {
    const QList<RepoGroup> now = withStatusChange(listing->repos(), mainRoot, changedTree, round % 2 == 0);
    QElapsedTimer timer;
    timer.start();
    const QList<NavigatorWorktreeNode> nodes = NavigatorRowBuilder::worktrees(*project, now, sessions, liveCwd);
    builder.push_back(msSince(timer));
    timer.restart();
    picker->update(*project, now, sessions, liveCwd, std::nullopt);
    update.push_back(msSince(timer));
    ratio.push_back(update.back() / builder.back());
    timer.restart();
    QApplication::processEvents();
    repaint.push_back(msSince(timer));
    tiles = int(nodes.size());
  }
  const int linesDrawn = picker->statusLinesDrawn() - linesBefore;
  picker->update(*project, listing->repos(), sessions, liveCwd, std::nullopt);

  // 2. A click on the head of the worktree with 10 cards, up to the grid's first paint; then back
  // to the worktree page through the workspace, untimed.
  GridPaintWatch paints(centre->grid());
  app.installEventFilter(&paints);
  std::vector<double> choose, settled, clickMs;
  int cardsShown = 0;
  for (int round = 0; round < rounds; ++round) {
    QAbstractButton* head = picker->tileHead(chosen);
    if (!head) return 1;
    paints.painted = false;
    QElapsedTimer timer;
    paints.since = &timer;
    const bool traced = round == rounds / 2;
    timer.start();
    if (traced) app.tracing = &timer;
    head->click();
    clickMs.push_back(msSince(timer));
    // Where the time goes: up to the grid page chosen, then up to its paint, then until the event
    // loop has run what was queued with them.
    if (!waitFor([&] { return centre->page() == WorktreeWorkbenchView::Page::grid; }, 10000)) return 1;
    if (!waitFor([&] { return paints.painted; }, 10000)) {
      std::printf("the grid did not paint after the click\n");
      return 1;
    }
    choose.push_back(paints.paintedAtMs);
    settled.push_back(msSince(timer));
    if (traced) {
      app.tracing = nullptr;
      std::printf("one click's deliveries up to the grid's paint at %.3f ms (over 0.2 ms):\n", paints.paintedAtMs);
      for (const TracedApplication::Delivery& d : app.deliveries)
        if (d.tookMs > 0.2 && d.atMs <= paints.paintedAtMs) std::printf("  at %8.3f took %7.3f  %s\n", d.atMs, d.tookMs, qPrintable(d.what));
    }
    cardsShown = int(window.cockpitView()->shownSessions().size());
    workspace.selectWorktree(std::nullopt, project->id);
    if (!waitFor([&] { return centre->page() == WorktreeWorkbenchView::Page::worktrees && !centre->pending(); }, 10000))
      return 1;
    QApplication::processEvents();
  }
  app.removeEventFilter(&paints);
  // For comparison: one change of the workspace's focus (every listener of it told; the file
  // written behind), and the write that follows (the file written whole).
  std::vector<double> workspaceChange, workspaceWrite;
  const QUuid someCard = sessions.first()->id();
  for (int round = 0; round < rounds; ++round) {
    QElapsedTimer timer;
    timer.start();
    workspace.focusSession(round % 2 ? std::nullopt : std::optional<QUuid>(someCard));
    workspaceChange.push_back(msSince(timer));
    timer.restart();
    workspace.flush();
    workspaceWrite.push_back(msSince(timer));
    QApplication::processEvents();
  }
  workspace.focusSession(std::nullopt);

  // 3. On the grid page, the centre's reload after a card-list change that keeps the page.
  workspace.selectWorktree(chosen, project->id);
  if (!waitFor([&] { return centre->page() == WorktreeWorkbenchView::Page::grid && !centre->pending(); }, 10000)) return 1;
  std::vector<double> choice;
  for (int round = 0; round < rounds * 4; ++round) {
    Q_EMIT store.registry().sessionsChanged();
    QApplication::processEvents();
    QElapsedTimer timer;
    timer.start();
    centre->reloadNow();
    choice.push_back(msSince(timer));
    if (centre->page() != WorktreeWorkbenchView::Page::grid) return 1;
  }

  const double ratioMedian = median(ratio), chooseMs = median(choose), choiceMs = median(choice);
  std::printf("inputs: %lld projects, %lld worktrees, %lld cards; the large project has %d tiles; rounds: %d\n",
              static_cast<long long>(workspace.active()->projects.size()),
              static_cast<long long>(worktrees.size() + large.size()),
              static_cast<long long>(store.registry().sessions().size()), tiles, rounds);
  std::printf("worktree builder alone (40 worktrees): median %.3f ms\n", median(builder));
  std::printf("worktree page update after one status change: median %.3f ms, p95 %.3f ms; median ratio to the"
              " builder of the same round %.2fx (target at most 3x: %s); status lines drawn: %d in %d updates\n",
              median(update), percentile(update, 0.95), ratioMedian, verdict(ratioMedian <= 3), linesDrawn, rounds * 4);
  std::printf("  the repaint that follows it: median %.3f ms\n", median(repaint));
  std::printf("choosing a worktree with %d cards, click to the grid's first paint: median %.3f ms, p95 %.3f ms"
              " (target under 16 ms: %s)\n",
              cardsShown, chooseMs, percentile(choose, 0.95), verdict(chooseMs < 16));
  std::printf("  the click's own call: median %.3f ms; until the event loop ran what was queued with the paint:"
              " median %.3f ms\n",
              median(clickMs), median(settled));
  std::printf("  one change of the focus: median %.3f ms; the write behind it: median %.3f ms\n",
              median(workspaceChange), median(workspaceWrite));
  std::printf("page choice on a card-list change that keeps the grid page: median %.4f ms, p95 %.4f ms"
              " (target under 0.2 ms: %s)\n",
              choiceMs, percentile(choice, 0.95), verdict(choiceMs < 0.2));
  store.terminateAll();
  return ratioMedian <= 3 && chooseMs < 16 && choiceMs < 0.2 ? 0 : 1;
}

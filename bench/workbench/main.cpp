// The workbench frame over 20 projects (19 real repositories, the twentieth the first again
// through a link), 200 worktrees, 300 cards (20 of them live shells in the selected worktree),
// 100 favourites and 10 groups of 10 members. Measured, once the worktree listing has landed:
//   - one sidebar update after a change (builders, keyed reload, chrome refreshed in place)
//     against the builders alone in the same round (target: at most 2x, and under 8 ms), and a
//     tick that changes nothing;
//   - the shell's first show: construction, show and its first turn of the event loop (< 100 ms);
//   - one step of a navigator-edge drag in the cockpit window with the 20 cards in the centre,
//     delivered and laid out and what it made dirty painted (< 4 ms); and the same step with the
//     whole window repainted, for comparison.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QMouseEvent>
#include <algorithm>
#include <map>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "alerts/window_watch.h"
#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_names.h"
#include "cockpit/card_drawers.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/view/cockpit_view.h"
#include "cockpit/view/cockpit_window_view.h"
#include "groups/work_group_store.h"
#include "navigation/model/navigator_sidebar_rows.h"
#include "navigation/view/navigator_pane.h"
#include "kit/widgets/resize_handle.h"
#include "navigation/view/workbench/workbench_shell_view.h"
#include "navigation/view/workbench/workspace_navigator_view.h"
#include "worktrees/repo_identity.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"
#include "../common/bench_navigator_input.h"
#include "../common/bench_git.h"
#include "../common/bench_workbench_input.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "vault/user_stores.h"
#include "groups/conflict_detector.h"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, static_cast<size_t>(p * double(values.size() - 1) + 0.5))];
}

// Counts the paint events delivered to any widget, in all and by the widget's class (or object
// name, when it has one).
class PaintCounter : public QObject {
 public:
  int count = 0;
  std::map<QString, int> byKind;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint || inPaint_) return QObject::eventFilter(watched, event);
    ++count;
    const QString name = watched->objectName();
    const QString kind = QString::fromLatin1(watched->metaObject()->className()) + (name.isEmpty() ? QString() : QLatin1Char('#') + name);
    ++byKind[kind];
    // The paint itself, timed here and taken as delivered.
    QElapsedTimer timer;
    timer.start();
    inPaint_ = true;
    watched->event(event);
    inPaint_ = false;
    msByKind[kind] += double(timer.nsecsElapsed()) / 1e6;
    return true;
  }

 private:
  bool inPaint_ = false;

 public:
  std::map<QString, double> msByKind;
};

// The kinds painted most over `steps` steps, with how many of each a step painted.
template <typename Value>
QString mostPainted(const std::map<QString, Value>& byKind, int steps) {
  std::vector<std::pair<Value, QString>> ranked;
  for (const auto& [kind, value] : byKind) ranked.push_back({value, kind});
  std::sort(ranked.rbegin(), ranked.rend());
  QStringList parts;
  for (size_t i = 0; i < std::min<size_t>(ranked.size(), 10); ++i)
    parts << QStringLiteral("%1 %2").arg(ranked[i].second).arg(double(ranked[i].first) / steps, 0, 'f', 2);
  return parts.join(QStringLiteral(", "));
}

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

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

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 100;
  const QString root = QDir::homePath() + QStringLiteral("/bench");
  std::printf("making 19 repositories with 200 worktrees...\n");
  std::fflush(stdout);
  QStringList worktrees;
  const QStringList repos = makeRepositories(root, worktrees);
  if (repos.isEmpty()) {
    std::printf("could not make the repositories\n");
    return 1;
  }
  CockpitStore store;
  WorkspaceStore& workspace = store.userStores().workspaces;
  workspace.switchToWorkspace(workspace.createWorkspace(QStringLiteral("bench")).id);
  for (const QString& repo : repos) workspace.addProject(repo);
  const QString link = root + QStringLiteral("/repo-00-link");
  QFile::link(repos.first(), link);
  workspace.addProject(link, QStringLiteral("again"));
  const QString selected = worktrees[40];
  workspace.selectWorktree(selected, std::nullopt);
  fillBenchFavourites(SessionPrefs::shared());
  store.userStores().groups.setGroups(benchTeams(worktrees));

  for (int i = 0; i < 20; ++i) store.births().openCardIn(selected, CockpitPrefs::Program::shell);
  fillSleepingCards(store, worktrees);

  // The identity cache's background probes of the project roots land before anything is timed,
  // as they have in an app that has run for a while.
  const AppWorkspace active = *workspace.active();
  for (const WorkspaceProject& project : active.projects) RepoIdentity::shared().key(project.repoRoot);
  waitFor([] { return false; }, 3000);

  // The shell's first show, with an empty centre: what the tab costs before git answers.
  const NavigatorCockpitParts navigatorParts{.registry = &store.registry(),
                                             .live = &store.live(),
                                             .poll = &store.poll(),
                                             .restore = &store.restore(),
                                             .layout = &store.layout(),
                                             .births = &store.births(),
                                             .drawers = &store.drawers(),
                                             .names = &store.names(),
                                             .titles = &store.cardTitles(),
                                             .context = &store.context(),
                                             .stores = &store.userStores()};
  std::vector<double> firstShow, construction;
  for (int i = 0; i < 5; ++i) {
    QElapsedTimer timer;
    timer.start();
    WorkbenchShellView shell(navigatorParts, nullptr, new QWidget, nullptr);
    construction.push_back(msSince(timer));
    shell.resize(1600, 900);
    shell.show();
    QApplication::processEvents();
    firstShow.push_back(msSince(timer));
  }

  WindowWatch watch;
  CockpitWindowView window(&store, &watch, {}, CockpitViewStores{SessionPrefs::shared(), ConflictDetector::shared()});
  window.resize(1600, 900);
  window.show();
  WorkbenchShellView* shell = window.workbench();
  WorkspaceNavigatorView* nav = shell->navigator();
  if (!waitFor([&] { return listed(*shell->worktrees()); }, 300000)) {
    std::printf("the worktree listing did not land\n");
    return 1;
  }
  waitFor([&] { return window.cockpitView()->shownSessions().size() == 20; }, 60000);
  QApplication::processEvents();
  const qsizetype rowCount = nav->rows().favorites.size() + nav->rows().repos.size() + nav->rows().teams.size();

  // One update after a change of the selection (every repository row compared, the panes' kept
  // widgets refreshed in place), against the builders alone; and a tick that changes nothing.
  std::vector<double> builders, update, ratio, idleTick;
  const int madeBefore = nav->rowsMade();
  for (int round = 0; round < rounds; ++round) {
    workspace.selectWorktree(round % 2 ? selected : worktrees[41], std::nullopt);
    QElapsedTimer timer;
    timer.start();
    const NavigatorSidebarRows rows = NavigatorSidebarRows::build(store.registry(), store.live(), workspace, *shell->worktrees(),
                                                                  store.userStores().groups, nav->filters(),
                                                                  nav->expandedTeams());
    builders.push_back(msSince(timer));
    timer.restart();
    nav->reloadNow();
    update.push_back(msSince(timer));
    ratio.push_back(update.back() / builders.back());
    timer.restart();
    Q_EMIT store.poll().navigatorClockTickChanged();
    QApplication::processEvents();
    idleTick.push_back(msSince(timer));
    if (rows.repos.isEmpty()) return 1;
  }
  workspace.selectWorktree(selected, std::nullopt);
  nav->reloadNow();
  const int madeDuring = nav->rowsMade() - madeBefore;

  // Navigator-edge drag steps: press on the edge, then moves of 1 to 40 points back and forth.
  ResizeHandle* edge = nav->widthHandle();
  const QPoint local(edge->thickness() / 2, edge->height() / 2);
  const QPoint start = edge->mapToGlobal(local);
  const auto send = [&](QEvent::Type type, const QPoint& global, Qt::MouseButton button, Qt::MouseButtons held) {
    QMouseEvent event(type, QPointF(edge->mapFromGlobal(global)), QPointF(global), button, held, Qt::NoModifier);
    QApplication::sendEvent(edge, &event);
  };
  // Each step is timed twice over: as the app paints it (the event loop paints what the step made
  // dirty; the paint events counted show it did), and with a forced repaint of the whole window.
  PaintCounter paints;
  std::vector<double> moveMs;  // the move's own delivery and layout, before the loop paints
  app.installEventFilter(&paints);
  const auto drag = [&](bool wholeWindow, std::vector<double>& into, std::vector<double>& paintsPerStep) {
    send(QEvent::MouseButtonPress, start, Qt::LeftButton, Qt::LeftButton);
    for (int i = 0; i < rounds * 2; ++i) {
      const int dx = 1 + (i * 13) % 40;
      paints.count = 0;
      QElapsedTimer timer;
      timer.start();
      send(QEvent::MouseMove, start + QPoint(i % 2 ? dx : -dx, 0), Qt::NoButton, Qt::LeftButton);
      if (!wholeWindow) moveMs.push_back(msSince(timer));
      QApplication::processEvents();
      if (wholeWindow) window.repaint();
      into.push_back(msSince(timer));
      paintsPerStep.push_back(paints.count);
    }
    send(QEvent::MouseButtonRelease, start, Qt::LeftButton, Qt::NoButton);
    QApplication::processEvents();
  };
  std::vector<double> steps, stepPaints, fullSteps, fullPaints;
  paints.byKind.clear();
  paints.msByKind.clear();
  drag(false, steps, stepPaints);
  const QString paintedKinds = mostPainted(paints.byKind, rounds * 2);
  const QString paintTimes = mostPainted(paints.msByKind, rounds * 2);
  double paintMs = 0;
  for (const auto& [kind, ms] : paints.msByKind) paintMs += ms;
  paintMs /= rounds * 2;
  const int scrollBars = paints.byKind[QStringLiteral("QScrollBar")];
  drag(true, fullSteps, fullPaints);
  app.removeEventFilter(&paints);

  const double updateMs = median(update), buildersMs = median(builders), stepMs = median(steps);
  std::printf("inputs: %lld projects, %lld worktrees, %lld cards (%lld in the centre), 100 favourites, 10 groups of 10\n",
              static_cast<long long>(workspace.active()->projects.size()), static_cast<long long>(worktrees.size()),
              static_cast<long long>(store.registry().sessions().size()),
              static_cast<long long>(window.cockpitView()->shownSessions().size()));
  std::printf("rows shown: %lld; rounds: %d; row widgets made during the updates: %d\n",
              static_cast<long long>(rowCount), rounds, madeDuring);
  std::printf("builders alone: median %.3f ms\n", buildersMs);
  std::printf("sidebar update after a change: median %.3f ms, p95 %.3f ms; median ratio to the builders of the same"
              " round %.2fx (target at most 2x: %s; under 8 ms: %s)\n",
              updateMs, percentile(update, 0.95), median(ratio), verdict(median(ratio) <= 2), verdict(updateMs < 8));
  std::printf("tick that changes nothing: median %.3f ms\n", median(idleTick));
  std::printf("shell's first show: median %.3f ms (construction %.3f ms), worst %.3f ms (target under 100 ms: %s)\n",
              median(firstShow), median(construction), percentile(firstShow, 1), verdict(median(firstShow) < 100));
  std::printf("navigator-edge drag step with 20 cards: median %.3f ms, p95 %.3f ms, %.0f widgets painted per step"
              " (target under 4 ms: %s)\n",
              stepMs, percentile(steps, 0.95), median(stepPaints), verdict(stepMs < 4));
  std::printf("  of which the move's delivery and layout: median %.3f ms\n", median(moveMs));
  std::printf("  painted per step, by kind: %s\n", qPrintable(paintedKinds));
  std::printf("  ms of paint per step, by kind: %s (all widgets' paint %.3f ms; scroll bars %.1f a step)\n", qPrintable(paintTimes), paintMs, double(scrollBars) / (rounds * 2));
  std::printf("  the same step with the whole window repainted: median %.3f ms, p95 %.3f ms, %.0f widgets painted\n",
              median(fullSteps), percentile(fullSteps, 0.95), median(fullPaints));
  store.terminateAll();
  const bool met = median(ratio) <= 2 && updateMs < 8 && median(firstShow) < 100 && stepMs < 4;
  return met ? 0 : 1;
}

// The repositories pane's rows over 20 projects (two of one repository), 200 worktrees and 300
// cards (20 shells open in the selected worktree, 280 sleeping): one tick's sidebar update (the
// builders, every row's look compared, the changed rows refreshed) against the builders alone in
// the same round (target at most 2x and under 8 ms), the pointer entering a worktree row (its
// action rail made and painted, under 2 ms) and a rename field opened on a worktree (under 4 ms).
#include <QApplication>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QHoverEvent>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_names.h"
#include "cockpit/card_titles.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/live_matching.h"
#include "groups/work_group_store.h"
#include "navigation/model/navigator_sidebar_rows.h"
#include "navigation/view/navigator_pane.h"
#include "navigation/view/navigator_row_view.h"
#include "navigation/view/workbench/navigator_repo_rows.h"
#include "navigation/view/workbench/workbench_shell_view.h"
#include "navigation/view/workbench/workspace_navigator_view.h"
#include "navigation/view/workbench/worktree_row_content.h"
#include "worktrees/repo_identity.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"
#include "../common/bench_workbench_input.h"

namespace {

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

bool spinUntil(const std::function<bool()>& done, int ms) {
  QElapsedTimer timer;
  timer.start();
  while (!done()) {
    if (timer.elapsed() > ms) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 50);
  }
  return true;
}

void hover(QWidget* row, bool enter) {
  const QPointF at(row->width() / 2.0, row->height() / 2.0);
  if (enter) {
    QEnterEvent event(at, row->mapToGlobal(at), row->mapToGlobal(at));
    QApplication::sendEvent(row, &event);
    QHoverEvent move(QEvent::HoverEnter, at, row->mapToGlobal(at), QPointF(-1, -1));
    QApplication::sendEvent(row, &move);
  } else {
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    QHoverEvent move(QEvent::HoverLeave, QPointF(-1, -1), QPointF(-1, -1), at);
    QApplication::sendEvent(row, &move);
  }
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

  for (int i = 0; i < 20; ++i) store.births().openCardIn(selected, CockpitPrefs::Program::shell);
  fillSleepingCards(store, worktrees);
  const AppWorkspace active = *workspace.active();
  for (const WorkspaceProject& project : active.projects) RepoIdentity::shared().key(project.repoRoot);
  spinUntil([] { return false; }, 3000);

  const NavigatorCockpitParts parts{.registry = &store.registry(),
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
  WorkbenchShellView shell(parts, nullptr, new QWidget, nullptr);
  shell.resize(1600, 900);
  shell.show();
  WorkspaceNavigatorView* nav = shell.navigator();
  if (!spinUntil([&] { return listed(*shell.worktrees()); }, 300000)) {
    std::printf("the worktree listing did not land\n");
    return 1;
  }
  nav->reloadNow();
  QApplication::processEvents();

  // One tick: the clock's signal, then the update it asks for, against the builders alone.
  std::vector<double> builders, update, ratio;
  for (int round = 0; round < rounds; ++round) {
    QElapsedTimer timer;
    timer.start();
    const NavigatorSidebarRows rows = NavigatorSidebarRows::build(store.registry(), store.live(), workspace,
                                                                  *shell.worktrees(), store.userStores().groups,
                                                                  nav->filters(), nav->expandedTeams());
    builders.push_back(msSince(timer));
    Q_EMIT store.poll().navigatorClockTickChanged();
    timer.restart();
    nav->reloadNow();
    update.push_back(msSince(timer));
    ratio.push_back(update.back() / builders.back());
    if (rows.repos.isEmpty()) return 1;
  }

  // The worktree rows in view: the pointer enters one (its rail is made on the first entry) and
  // leaves it; the rename field opens on one and is cancelled.
  std::vector<NavigatorRowView*> shown;
  for (const NavigatorRow& row : nav->rows().repos)
    if (row.kind == NavigatorRowKind::worktree && row.worktreePath)
      if (QWidget* widget = nav->reposPane()->row(row.id); widget && widget->isVisible())
        shown.push_back(static_cast<NavigatorRowView*>(widget));
  if (shown.empty()) {
    std::printf("no worktree row in view\n");
    return 1;
  }
  std::vector<double> hovering, renaming;
  for (int round = 0; round < rounds; ++round) {
    NavigatorRowView* row = shown[round % shown.size()];
    QElapsedTimer timer;
    timer.start();
    hover(row, true);
    row->repaint();
    hovering.push_back(msSince(timer));
    hover(row, false);
    QApplication::processEvents();

    auto* content = static_cast<WorktreeRowContent*>(row->content());
    timer.restart();
    nav->repoRows().beginRename(row->chrome().id);
    row->repaint();
    renaming.push_back(msSince(timer));
    if (!content->renameField()) {
      std::printf("the rename field did not open\n");
      return 1;
    }
    nav->repoRows().cancelRename();
    nav->reloadNow();
    QApplication::processEvents();
  }

  const double updateMs = medianOf(update), hoverMs = medianOf(hovering), renameMs = medianOf(renaming);
  std::printf("inputs: %lld projects, %lld worktrees, %lld cards; repository rows: %lld; rounds: %d\n",
              static_cast<long long>(workspace.active()->projects.size()), static_cast<long long>(worktrees.size()),
              static_cast<long long>(store.registry().sessions().size()),
              static_cast<long long>(nav->rows().repos.size()), rounds);
  std::printf("builders alone: median %.3f ms\n", medianOf(builders));
  std::printf("one tick's sidebar update with these rows: median %.3f ms; median ratio to the builders of the same"
              " round %.2fx (target at most 2x: %s; under 8 ms: %s)\n",
              updateMs, medianOf(ratio), verdict(medianOf(ratio) <= 2), verdict(updateMs < 8));
  std::printf("hovering a worktree row: median %.3f ms (target under 2 ms: %s)\n", hoverMs, verdict(hoverMs < 2));
  std::printf("opening a rename field: median %.3f ms (target under 4 ms: %s)\n", renameMs, verdict(renameMs < 4));
  store.terminateAll();
  return medianOf(ratio) <= 2 && updateMs < 8 && hoverMs < 2 && renameMs < 4 ? 0 : 1;
}

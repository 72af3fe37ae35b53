// The navigator's reorder over the repositories pane of 20 projects, 200 worktrees and 300 cards
// (100 of them child terminals). Measured in one run, each against its own baseline:
// - a pointer update's slot (`proposeDropSlot`, a card dragged over its siblings) against the
//   canonical form alone over the same rows (target: at most 2x, and under 50 us at the median);
// - updates that leave the slot as it was: the slot is not written and no line repaints;
// - a worktree drop from the release to the rebuilt rows, the workspace file written (target:
//   under 16 ms at the median).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "card/cockpit_session.h"
#include "navigation/model/navigator_filter_logic.h"
#include "navigation/model/navigator_row_builder.h"
#include "navigation/model/reorder/navigator_drop_performer.h"
#include "navigation/model/reorder/navigator_drop_rules.h"
#include "navigation/navigator_reorder.h"
#include "navigation/view/reorder/navigator_sidebar_drag.h"
#include "worktrees/workspace_store.h"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Input {
  QList<RepoGroup> groups;
  std::vector<std::unique_ptr<CockpitSession>> owned;
  QList<CockpitSession*> cards;
  QHash<QUuid, const CockpitSession*> index;
  QStringList worktreePaths;
};

Input makeInput(const QString& root, WorkspaceStore& workspace) {
  Input in;
  AppWorkspace active;
  active.id = QStringLiteral("bench");
  active.name = QStringLiteral("Bench");
  for (int r = 0, worktree = 0; r < 20; ++r) {
    const QString repo = root + QStringLiteral("/repo-%1").arg(r);
    QDir().mkpath(repo);
    RepoGroup group;
    group.identity = repo;
    group.mainRoot = repo;
    for (int w = 0; w < 10; ++w, ++worktree) {
      RepoGroup::Row row;
      row.tree.isMain = w == 0;
      row.tree.branch = w == 0 ? QStringLiteral("main") : QStringLiteral("feature/wt-%1").arg(worktree);
      row.tree.path = w == 0 ? repo : root + QStringLiteral("/repo-%1-worktrees/wt-%2").arg(r).arg(worktree);
      QDir().mkpath(row.tree.path);
      row.status = GitStatus{};
      group.worktrees.append(row);
      in.worktreePaths << row.tree.path;
    }
    in.groups.append(group);
    active.projects.append(
        WorkspaceProject{.id = QStringLiteral("P%1").arg(r), .repoRoot = repo, .name = QStringLiteral("repo %1").arg(r)});
  }
  workspace.setWorkspaces({active});
  workspace.setActiveId(active.id);
  for (int i = 0; i < 300; ++i) {
    CockpitSession::Creation creation;
    creation.name = QStringLiteral("card %1").arg(i);
    if (i < 200) {
      creation.cwd = in.worktreePaths[(i * 7) % 40];  // crowded: up to five cards per worktree
      creation.program = i % 3 == 0 ? CockpitSession::Program::shell() : CockpitSession::Program::agent();
    } else {
      creation.cwd = in.cards[i - 200]->cwd();
      creation.program = CockpitSession::Program::shell();
      creation.parentSessionId = in.cards[i - 200]->id();
    }
    in.owned.push_back(std::make_unique<CockpitSession>(creation));
    in.cards << in.owned.back().get();
    in.index.insert(in.cards.back()->id(), in.cards.back());
  }
  return in;
}

// The first top-level card row that has a sibling row right above it.
qsizetype siblingRow(const QList<NavigatorRow>& rows) {
  for (qsizetype i = 1; i < rows.size(); ++i)
    if (rows[i].kind == NavigatorRowKind::sessionChild && rows[i - 1].kind == NavigatorRowKind::sessionChild) return i;
  return -1;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
  const QString root = QDir::homePath() + QStringLiteral("/bench");
  WorkspaceStore workspace(root + QStringLiteral("/workspaces.json"));
  Input in = makeInput(root, workspace);
  const NavigatorFilters filters;
  const QList<CockpitSession*> shown = NavigatorFilterLogic::sessions(in.cards, filters);
  QList<NavigatorRow> rows =
      NavigatorRowBuilder::repos(workspace.active(), in.groups, shown, NavigatorRowBuilder::cardFolder, filters);
  const NavigatorDropCards cards{[&in](const QUuid& id) { return in.index.value(id, nullptr); },
                                 NavigatorRowBuilder::cardFolder};

  // 1. A pointer update over the upper half of a card whose sibling sits above it.
  const qsizetype at = siblingRow(rows);
  if (at < 0) return std::fprintf(stderr, "no sibling rows\n"), 2;
  const NavigatorDragPayload dragged = NavigatorDragPayload::session(*rows[at - 1].sessionId);
  const NavigatorDropRules::Accepts accepts = [&](const NavigatorRow& row) {
    return NavigatorDropRules::aceitaSolta(dragged, row, cards);
  };
  const NavigatorDropProbe probe{rows[at].id, 4, 28};
  const NavigatorDropSlot raw{probe.rowId, NavigatorDropEdge::above, probe.rowId, NavigatorDropEdge::above};
  constexpr int updates = 200;
  std::vector<double> proposeUs, canonicalUs, ratio;
  std::optional<NavigatorDropSlot> slot;
  qsizetype sink = 0;
  for (int round = 0; round < rounds; ++round) {
    QElapsedTimer timer;
    timer.start();
    for (int i = 0; i < updates; ++i) sink += NavigatorReorder::canonical<NavigatorRow>(raw, rows, accepts).rowId.size();
    canonicalUs.push_back(timer.nsecsElapsed() / 1e3 / updates);
    timer.restart();
    for (int i = 0; i < updates; ++i) slot = NavigatorDropRules::proposeDropSlot(slot, probe, rows, accepts);
    proposeUs.push_back(timer.nsecsElapsed() / 1e3 / updates);
    ratio.push_back(proposeUs.back() / canonicalUs.back());
  }

  // 2. Updates that change nothing, through the sidebar's drag state.
  NavigatorSidebarDrag drag({[&rows]() -> const QList<NavigatorRow>& { return rows; }, cards, {}});
  drag.begin(dragged);
  drag.propose(probe);
  long long repaints = 0;  // the targets move their line only on this signal
  QObject::connect(&drag, &NavigatorSidebarDrag::slotChanged, [&repaints] { ++repaints; });
  const int writesBefore = drag.slotWrites();
  for (int i = 0; i < 10000; ++i) drag.propose({probe.rowId, 4.0 + (i % 3), 28});
  const int idleWrites = drag.slotWrites() - writesBefore;
  const long long idleRepaints = repaints;
  drag.end();

  // 3. A worktree drop: the order written, then the rows rebuilt.
  const WorkspaceProject project = workspace.active()->projects[3];
  NavigatorDropPerformer performer({&workspace, [&in] { return in.groups; }, {}, [&shown] { return shown; },
                                    NavigatorRowBuilder::cardFolder});
  const QString first = in.worktreePaths[30 + 1], last = in.worktreePaths[30 + 9];
  std::vector<double> dropMs;
  for (int round = 0; round < rounds; ++round) {
    const bool down = round % 2 == 0;
    QElapsedTimer timer;
    timer.start();
    performer.perform(NavigatorMoveWorktreeCall{down ? first : last, project.id, down ? last : first,
                                                down ? NavigatorDropEdge::below : NavigatorDropEdge::above});
    rows = NavigatorRowBuilder::repos(workspace.active(), in.groups, shown, NavigatorRowBuilder::cardFolder, filters);
    dropMs.push_back(timer.nsecsElapsed() / 1e6);
  }

  const double proposeMedian = median(proposeUs), ratioMedian = median(ratio), dropMedian = median(dropMs);
  std::printf("inputs: 20 projects, 200 worktrees, 300 cards; %lld rows; rounds: %d of %d updates (%lld)\n",
              static_cast<long long>(rows.size()), rounds, updates, static_cast<long long>(sink % 7));
  std::printf("canonical alone: median %.2f us per update\n", median(canonicalUs));
  std::printf("proposeDropSlot: median %.2f us per update; median ratio %.2fx (targets: at most 2x, under 50 us)\n",
              proposeMedian, ratioMedian);
  std::printf("10000 updates that change nothing: %d slot writes, %lld repaint signals (target: 0 and 0)\n", idleWrites,
              idleRepaints);
  std::printf("worktree drop to rebuilt rows: median %.2f ms, max %.2f ms (target: under 16 ms)\n", dropMedian,
              *std::max_element(dropMs.begin(), dropMs.end()));
  const bool met = ratioMedian <= 2 && proposeMedian < 50 && idleWrites == 0 && idleRepaints == 0 && dropMedian < 16;
  return met ? 0 : 1;
}

// The navigator's three panes over 20 projects (two of one repository), 200 worktrees (20
// reached through symbolic links, 10 whose folders are gone), 300 cards (100 of them child
// terminals), 100 favourites and 10 groups of 10 members. One build of favourites, repositories
// and teams is measured against the floor it cannot go below: resolving every distinct input
// path once, in the same run (target: at most twice the floor).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "groups/work_group_store.h"
#include "kit/paths.h"
#include "navigation/model/navigator_filter_logic.h"
#include "navigation/model/navigator_row_builder.h"
#include "worktrees/repo_identity.h"
#include "../common/bench_navigator_input.h"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

struct Input {
  AppWorkspace workspace;
  QList<RepoGroup> groups;
  std::vector<std::unique_ptr<CockpitSession>> owned;
  QList<CockpitSession*> cards;
  QList<WorkGroup> teams;
  QStringList distinctPaths;
};

Input makeInput(const QString& root) {
  Input in;
  QSet<QString> paths;
  const auto note = [&paths](const QString& path) { paths.insert(path); };
  int worktree = 0;
  QStringList worktreePaths;
  for (int r = 0; r < 19; ++r) {
    const QString repo = root + QStringLiteral("/repo-%1").arg(r);
    QDir().mkpath(repo);
    RepoGroup group;
    group.identity = Paths::canonical(repo);
    group.mainRoot = repo;
    const int count = r < 10 ? 11 : 10;  // 10 * 11 + 9 * 10 = 200
    for (int w = 0; w < count; ++w, ++worktree) {
      RepoGroup::Row row;
      row.tree.isMain = w == 0;
      row.tree.branch = w == 0 ? QStringLiteral("main") : QStringLiteral("feature/wt-%1").arg(worktree);
      QString path = w == 0 ? repo : root + QStringLiteral("/repo-%1-worktrees/wt-%2").arg(r).arg(worktree);
      if (w != 0 && worktree % 10 == 3 && worktree < 200) {  // 20 through symbolic links
        const QString real = root + QStringLiteral("/real/wt-%1").arg(worktree);
        QDir().mkpath(real);
        QDir().mkpath(QFileInfo(path).absolutePath());
        QFile::link(real, path);
      } else if (w != 0 && worktree % 20 == 7) {  // 10 gone
        row.tree.prunable = QStringLiteral("gitdir file points to non-existent location");
      } else {
        QDir().mkpath(path);
      }
      row.tree.path = path;
      if (!row.tree.prunable) {
        GitStatus status;
        status.dirty = worktree % 4;
        status.ahead = worktree % 3;
        status.behind = worktree % 5;
        if (worktree % 2) status.upstream = QStringLiteral("origin/main");
        row.status = status;
        if (!row.tree.isMain) row.mergedIntoBase = worktree % 6 == 0;
      }
      group.worktrees.append(row);
      worktreePaths << path;
      note(path);
    }
    in.groups.append(group);
    WorkspaceProject project{.id = QStringLiteral("P%1").arg(r), .repoRoot = repo, .name = QStringLiteral("repo %1").arg(r)};
    in.workspace.projects.append(project);
    note(repo);
  }
  // The twentieth project: the first repository again, through a link.
  const QString link = root + QStringLiteral("/repo-0-link");
  QFile::link(root + QStringLiteral("/repo-0"), link);
  in.workspace.projects.append(WorkspaceProject{.id = QStringLiteral("P19"), .repoRoot = link, .name = QStringLiteral("again")});
  note(link);
  in.workspace.selectedProjectId = QStringLiteral("P3");
  in.workspace.selectedWorktreePath = worktreePaths[40];
  in.workspace.navigatorSessionsCollapsedKeys = QStringList{QStringLiteral("P1|") + worktreePaths[12]};
  in.workspace.navigatorWorktreeOrder = QMap<QString, QStringList>{
      {QStringLiteral("P2"), {worktreePaths[30], worktreePaths[25], worktreePaths[23]}}};
  for (const QString& entry : in.workspace.navigatorWorktreeOrder->value(QStringLiteral("P2"))) note(entry);

  for (int i = 0; i < 300; ++i) {
    CockpitSession::Creation creation;
    creation.name = QStringLiteral("card %1").arg(i);
    if (i < 200) {
      creation.cwd = i % 25 == 24 ? root + QStringLiteral("/elsewhere") : worktreePaths[(i * 7) % worktreePaths.size()];
      creation.program = i % 3 == 0 ? CockpitSession::Program::shell() : CockpitSession::Program::agent();
      creation.deferred = i % 4 == 0;
    } else {
      creation.cwd = in.cards[i - 200]->cwd();
      creation.program = CockpitSession::Program::shell();
      creation.parentSessionId = in.cards[i - 200]->id();
    }
    in.owned.push_back(std::make_unique<CockpitSession>(creation));
    in.cards << in.owned.back().get();
    note(creation.cwd);
  }
  in.workspace.focusedSessionId = in.cards[10]->id();

  in.teams = benchTeams(worktreePaths);
  in.distinctPaths = QStringList(paths.begin(), paths.end());
  return in;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
  const QString root = QDir::homePath() + QStringLiteral("/bench");
  Input in = makeInput(root);
  SessionPrefs prefs(root + QStringLiteral("/session-prefs.json"));
  fillBenchFavourites(prefs);
  // The identity cache's background probes of the project roots land before anything is timed.
  for (const WorkspaceProject& project : in.workspace.projects) RepoIdentity::shared().key(project.repoRoot);
  QElapsedTimer settle;
  settle.start();
  while (settle.elapsed() < 3000) QApplication::processEvents(QEventLoop::AllEvents, 50);

  const auto members = [](const WorkGroup& group) {
    QList<NavigatorTeamMember> listed;
    for (const GroupMemberInfo& m : WorkGroupStore::members(group, QList<LiveSession>{})) listed.append({m.sessionId, m.name, m.cwd, m.isLive});
    return listed;
  };
  QSet<QString> expanded;
  for (const WorkGroup& group : in.teams) expanded.insert(group.id);
  const NavigatorFilters filters;

  std::vector<double> floor, build, ratio;
  qsizetype rowCount = 0;
  for (int round = 0; round < rounds; ++round) {
    QElapsedTimer timer;
    timer.start();
    qsizetype resolvedLength = 0;
    for (const QString& path : in.distinctPaths) resolvedLength += Paths::canonical(path).size();
    floor.push_back(timer.nsecsElapsed() / 1e6);

    timer.restart();
    const QList<NavigatorRow> favourites = NavigatorRowBuilder::favorites(prefs);
    const QList<NavigatorRow> repos = NavigatorRowBuilder::repos(
        in.workspace, in.groups, NavigatorFilterLogic::sessions(in.cards, filters), NavigatorRowBuilder::cardFolder, filters);
    const QList<NavigatorRow> teams = NavigatorRowBuilder::teams(in.teams, members, expanded, QStringLiteral("team-2"));
    build.push_back(timer.nsecsElapsed() / 1e6);
    // Each round's own ratio, so that a change of load between rounds does not skew it.
    ratio.push_back(build.back() / floor.back());
    rowCount = favourites.size() + repos.size() + teams.size() + (resolvedLength < 0 ? 1 : 0);
  }
  const double floorMs = median(floor), buildMs = median(build);
  std::printf("inputs: %lld projects, 200 worktrees, %lld cards, 100 favourites, %lld groups; %lld distinct paths\n",
              static_cast<long long>(in.workspace.projects.size()), static_cast<long long>(in.cards.size()),
              static_cast<long long>(in.teams.size()), static_cast<long long>(in.distinctPaths.size()));
  std::printf("rows built: %lld; rounds: %d\n", static_cast<long long>(rowCount), rounds);
  std::printf("floor (every distinct path resolved once): median %.3f ms\n", floorMs);
  std::printf("favorites + repos + teams: median %.3f ms; median ratio to the floor of the same round %.2fx (target at most 2x)\n",
              buildMs, median(ratio));
  return median(ratio) <= 2 ? 0 : 1;
}

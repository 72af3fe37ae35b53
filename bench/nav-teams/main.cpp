// The navigator's favourites and teams panes over 100 favourites, 300 cards (half of them paired
// with a live session, some of those members of a team) and 10 teams of 10 remembered members,
// in a workspace with no project (so a reload is these two panes' work):
// - a reload on a tick that changes nothing, against NavigatorRowBuilder::favorites and teams
//   alone in the same round (target: at most 1.5x, and no row widget made and no pane reloaded);
// - matching all 100 favourites to their cards by matchingSession's rule (FavoriteCards, the cards
//   indexed once), against Paths::canonical of
//   their folders once (target: at most 2x).
#include <QApplication>
#include <QDir>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_names.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_reopen.h"
#include "cockpit/card_titles.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/live_matching.h"
#include "groups/work_group_store.h"
#include "kit/paths.h"
#include "navigation/model/navigator_filter_logic.h"
#include "navigation/model/navigator_row_builder.h"
#include "navigation/model/favorite_cards.h"
#include "navigation/view/workbench/workbench_shell_view.h"
#include "navigation/view/workbench/workspace_navigator_view.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"
#include "../common/bench_navigator_input.h"
#include "../common/median_ms.h"

// The live-session pairing is the ticker's to set; the bench sets it as the tests do.
struct CockpitStoreProbe {
  static void setResolved(CockpitStore& store, const QHash<QUuid, LiveSession>& resolved) { store.live().resolved_ = resolved; }
  static void setLiveSessions(CockpitStore& store, const QList<LiveSession>& live) { store.live().liveSessions_ = live; }
};

namespace {

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

LiveSession liveSession(const QString& id, const QString& cwd) {
  LiveSession live;
  live.sessionId = id;
  live.cwd = cwd;
  live.name = id;
  live.status = LiveSession::Status::idle;
  return live;
}

// 300 cards over 100 real folders; every other card is paired with a live session, and every
// tenth paired card runs a member of a team (s-<team>-<member>).
void fillCards(CockpitStore& store, const QStringList& folders) {
  QList<CockpitSession*> cards;
  QHash<QUuid, LiveSession> resolved;
  QList<LiveSession> live;
  for (int i = 0; i < 300; ++i) {
    CockpitSession::Creation creation;
    creation.cwd = folders[i % folders.size()];
    creation.name = QStringLiteral("card %1").arg(i);
    creation.program = i % 5 == 0 ? CockpitSession::Program::shell() : CockpitSession::Program::agent();
    creation.deferred = true;
    cards.append(new CockpitSession(creation, &store.registry()));
    if (i % 2) continue;
    const QString id = i % 20 == 0 ? QStringLiteral("s-%1-%2").arg((i / 20) % 10).arg((i / 200) % 10)
                                   : QStringLiteral("live-%1").arg(i);
    resolved.insert(cards.last()->id(), liveSession(id, creation.cwd));
    live.append(resolved.value(cards.last()->id()));
  }
  store.registry().setSessions(cards);
  CockpitStoreProbe::setResolved(store, resolved);
  CockpitStoreProbe::setLiveSessions(store, live);
}

QList<NavigatorRow> builders(const CockpitStore& store, const QSet<QString>& expanded) {
  QList<NavigatorRow> rows = NavigatorRowBuilder::favorites();
  const QList<LiveSession>& sessions = store.live().liveSessions();
  rows += NavigatorRowBuilder::teams(
      store.userStores().groups.groups(),
      [&sessions](const WorkGroup& group) {
        QList<NavigatorTeamMember> members;
        for (const GroupMemberInfo& info : WorkGroupStore::members(group, sessions))
          members.append({info.sessionId, info.name, info.cwd, info.isLive});
        return members;
      },
      expanded, std::nullopt);
  return rows;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
  const QString root = QDir::homePath() + QStringLiteral("/bench");
  QStringList folders;
  for (int i = 0; i < 100; ++i) {
    folders.append(root + QStringLiteral("/wt-%1").arg(i));
    QDir().mkpath(folders.last());
  }
  CockpitStore store;
  WorkspaceStore& workspace = store.userStores().workspaces;
  workspace.switchToWorkspace(workspace.createWorkspace(QStringLiteral("bench")).id);
  store.userStores().groups.setGroups(benchTeams(folders));
  fillCards(store, folders);
  fillBenchFavourites(SessionPrefs::shared());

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
                                    .stores = &store.userStores(),
                                    .reopen = &store.reopen()};
  WorkbenchShellView shell(parts, nullptr, new QWidget, nullptr);
  shell.resize(1600, 900);
  shell.show();
  WorkspaceNavigatorView* nav = shell.navigator();
  nav->reloadNow();
  QApplication::processEvents();
  const int made = nav->rowsMade();
  const int reloads = nav->reloads();

  std::vector<double> floor, reload, ratio;
  qsizetype sink = 0;
  for (int round = 0; round < rounds; ++round) {
    QElapsedTimer timer;
    timer.start();
    sink += builders(store, nav->expandedTeams()).size();
    floor.push_back(msSince(timer));
    Q_EMIT store.poll().navigatorClockTickChanged();
    timer.restart();
    nav->reloadNow();
    reload.push_back(msSince(timer));
    ratio.push_back(reload.back() / floor.back());
  }
  const bool quiet = nav->rowsMade() == made && nav->reloads() == reloads;

  const QList<NavigatorRow> favorites = NavigatorRowBuilder::favorites();
  const auto liveId = [&store](const CockpitSession& card) -> std::optional<QString> {
    const auto paired = store.live().resolved().constFind(card.id());
    if (paired == store.live().resolved().cend()) return std::nullopt;
    return paired->sessionId;
  };
  std::vector<double> canonical, matching, matchRatio;
  int matched = 0;
  for (int round = 0; round < rounds; ++round) {
    QElapsedTimer timer;
    timer.start();
    for (const NavigatorRow& row : favorites)
      if (row.favoriteCwd) sink += Paths::canonical(*row.favoriteCwd).size();
    canonical.push_back(msSince(timer));
    timer.restart();
    FavoriteCards matcher(store.registry().sessions(), liveId);
    matched = 0;
    for (const NavigatorRow& row : favorites) matched += matcher.match(row) != nullptr;
    matching.push_back(msSince(timer));
    matchRatio.push_back(matching.back() / canonical.back());
  }

  std::printf("inputs: %lld favourites, %lld cards (%lld live), %lld teams of 10; favourite and team rows %lld; rounds %d\n",
              static_cast<long long>(favorites.size()), static_cast<long long>(store.registry().sessions().size()),
              static_cast<long long>(store.live().resolved().size()),
              static_cast<long long>(store.userStores().groups.groups().size()),
              static_cast<long long>(nav->rows().favorites.size() + nav->rows().teams.size()), rounds);
  std::printf("builders alone (favorites + teams): median %.3f ms\n", medianOf(floor));
  std::printf("pane reload on a tick that changes nothing: median %.3f ms; median ratio to the builders of the same"
              " round %.2fx (target at most 1.5x: %s); row widgets made %d, panes reloaded %d\n",
              medianOf(reload), medianOf(ratio), verdict(medianOf(ratio) <= 1.5), nav->rowsMade() - made,
              nav->reloads() - reloads);
  std::printf("Paths::canonical of the favourites' folders once: median %.3f ms\n", medianOf(canonical));
  std::printf("matching all %lld favourites with matchingSession: median %.3f ms (%d matched); median ratio %.2fx"
              " (target at most 2x: %s)\n",
              static_cast<long long>(favorites.size()), medianOf(matching), matched, medianOf(matchRatio),
              verdict(medianOf(matchRatio) <= 2));
  store.terminateAll();
  return sink >= 0 && quiet && medianOf(ratio) <= 1.5 && medianOf(matchRatio) <= 2 ? 0 : 1;
}

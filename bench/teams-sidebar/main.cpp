// The Teams sidebar over 10 teams of 10 remembered members, 300 cards (half of them paired with a
// live session, 30 of those in a team) and 100 favourites:
// - a reload on a tick that changes nothing, against its floor, WorkGroupStore::members for every
//   team plus the ungrouped cards (target: at most twice the floor, and no widget made);
// - a tick that changes one member's state (target: one line repainted, under 1 ms);
// - a drop of 1,000 texts, and the bad inputs: 10,000 texts, one text of 1 MB (target: 1 ms for
//   the 1,000).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <vector>

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "cockpit/card_names.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_reopen.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/live_matching.h"
#include "teams/sidebar_cards.h"
#include "teams/team_drops.h"
#include "teams/view/teams_list_view.h"
#include "groups/work_group_store.h"
#include "vault/owned_user_stores.h"
#include "../common/bench_navigator_input.h"
#include "../common/median_ms.h"

// The live-session pairing is the ticker's to set; the bench sets it as the tests do.
struct CockpitStoreProbe {
  static void setResolved(CockpitStore& store, const QHash<QUuid, LiveSession>& resolved) { store.live().resolved_ = resolved; }
  static void setLiveSessions(CockpitStore& store, const QList<LiveSession>& live) { store.live().liveSessions_ = live; }
};

namespace {

LiveSession liveSession(const QString& id, const QString& cwd) {
  LiveSession live;
  live.sessionId = id;
  live.cwd = cwd;
  live.name = id;
  live.status = LiveSession::Status::idle;
  return live;
}

struct Fixture {
  OwnedUserStores owned;
  UserStores stores = owned.refs();
  std::unique_ptr<CockpitStore> store = std::make_unique<CockpitStore>(stores);
  QHash<QUuid, LiveSession> resolved;
  QList<LiveSession> live;

  explicit Fixture(const QString& root) {
    QStringList folders;
    for (int i = 0; i < 100; ++i) folders.append(root + QStringLiteral("/wt-%1").arg(i));
    stores.groups.setGroups(benchTeams(folders));
    QList<CockpitSession*> cards;
    for (int i = 0; i < 300; ++i) {
      CockpitSession::Creation creation;
      creation.cwd = folders[i % 100];
      creation.name = QStringLiteral("card %1").arg(i);
      cards.append(new CockpitSession(creation, &store->registry()));
      if (i % 2) continue;
      // Every tenth paired card runs a member of a team (s-<team>-<member>), the others no one's.
      const QString id = i % 20 == 0 ? QStringLiteral("s-%1-%2").arg((i / 20) % 10).arg((i / 200) % 10)
                                     : QStringLiteral("live-%1").arg(i);
      resolved.insert(cards.last()->id(), liveSession(id, creation.cwd));
      live.append(resolved.value(cards.last()->id()));
    }
    store->registry().setSessions(cards);
    CockpitStoreProbe::setResolved(*store, resolved);
    CockpitStoreProbe::setLiveSessions(*store, live);
    fillBenchFavourites(SessionPrefs::shared());
  }
  TeamsSidebarParts parts() {
    return {.registry = &store->registry(), .live = &store->live(), .layout = &store->layout(), .names = &store->names(),
            .reopen = &store->reopen(), .groups = &stores.groups, .vaults = &stores.vaults,
            .prefs = &SessionPrefs::shared(),
            .filter = [] { return GroupFilter::all(); }, .setFilter = [](const GroupFilter&) {}};
  }
};

// The floor's work once: the members of every team and the ungrouped cards.
qsizetype floorOnce(Fixture& in) {
  const QList<CockpitSession*> cards = SidebarCards::topLevel(in.store->registry().sessions());
  qsizetype sink = 0;
  for (const WorkGroup& group : in.stores.groups.groups()) sink += WorkGroupStore::members(group, in.live).size();
  return sink + SidebarCards::semGrupo(cards, in.resolved, in.stores.groups).size();
}

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
  Fixture in(QDir::homePath() + QStringLiteral("/bench"));
  TeamsListView view(in.parts());
  view.resize(240, 800);
  const qsizetype widgets = view.findChildren<QWidget*>().size();
  bool ok = true;

  // The floor and the reload in the same round, so that a busy machine slows both alike.
  std::vector<double> floors, reloads, ratios;
  qsizetype sink = 0;
  for (int round = 0; round < rounds; ++round) {
    QElapsedTimer timer;
    timer.start();
    sink += floorOnce(in);
    floors.push_back(msSince(timer));
    timer.restart();
    view.reloadNow();
    reloads.push_back(msSince(timer));
    ratios.push_back(reloads.back() / floors.back());
  }
  const double floor = medianOf(floors), reload = medianOf(reloads), ratio = sink < 0 ? 0 : medianOf(ratios);
  const bool quiet = view.repaintedByLastReload() == 0 && view.findChildren<QWidget*>().size() == widgets;
  std::printf("inputs: %lld teams of 10, 300 cards (150 live), 100 favourites; %lld lines\n",
              static_cast<long long>(in.stores.groups.groups().size()), static_cast<long long>(view.lines().size()));
  std::printf("floor (members of every team + ungrouped cards): median %.3f ms\n", floor);
  std::printf("reload on a tick that changes nothing: median %.3f ms; median ratio to the floor of the same round "
              "%.2fx (target at most 2x); lines repainted %d, widgets made %lld\n",
              reload, ratio, view.repaintedByLastReload(),
              static_cast<long long>(view.findChildren<QWidget*>().size() - widgets));
  ok = ok && ratio <= 2 && quiet;

  int flips = 0;
  int repainted = 0;
  const double tick = benchcommon::medianMs(rounds, [&] {
    QList<LiveSession> live = in.live;
    live[0].status = ++flips % 2 ? LiveSession::Status::busy : LiveSession::Status::idle;
    CockpitStoreProbe::setLiveSessions(*in.store, live);
    view.reloadNow();
    repainted = std::max(repainted, view.repaintedByLastReload());
  });
  std::printf("tick changing one member's state: median %.3f ms (target under 1 ms); at most %d line repainted (target 1)\n",
              tick, repainted);
  ok = ok && tick < 1 && repainted == 1;

  QStringList thousand;
  for (int i = 0; i < 1000; ++i)
    thousand.append(i % 3 == 0 ? QStringLiteral("move:") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                    : i % 3 == 1 ? QStringLiteral("navsess:") + QUuid::createUuid().toString(QUuid::WithoutBraces)
                                 : QStringLiteral("some dropped text %1").arg(i));
  const TeamDrops::Cards cards{SidebarCards::ids(in.store->registry().sessions()), in.resolved};
  const auto parse = [&](const QStringList& texts) {
    return TeamDrops::mover(in.stores.groups, cards, texts, QStringLiteral("team-0"), false).handled;
  };
  const double drop = benchcommon::medianMs(rounds, [&] { parse(thousand); });
  QStringList flood;
  for (int i = 0; i < 10; ++i) flood += thousand;
  const double floodMs = benchcommon::medianMs(std::max(5, rounds / 10), [&] { parse(flood); });
  const QStringList huge{QString(1 << 20, u'x')};
  const double hugeMs = benchcommon::medianMs(rounds, [&] { parse(huge); });
  std::printf("drop of 1,000 texts: median %.3f ms (target under 1 ms); 10,000 texts %.3f ms; one 1 MB text %.3f ms\n",
              drop, floodMs, hugeMs);
  ok = ok && drop < 1 && hugeMs < 1;
  return ok ? 0 : 1;
}

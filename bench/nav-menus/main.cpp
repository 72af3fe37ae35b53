// The navigator's menus: a session row's menu built as it opens (its facts read from the stores,
// its entries listed and turned into QMenu actions) for a live agent card with 10 teams and 50
// vaults in the stores, against an empty QMenu given the same number of actions (target at most
// 2x); and the handoff sheet's per-keystroke work, the name's problem and the footer, in a
// repository of 5,000 branches, against one QSet lookup of the name (target under 0.5 ms).
#include <QApplication>
#include <QElapsedTimer>
#include <QMenu>
#include <QSet>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include <QDir>

#include "card/cockpit_session.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_forks.h"
#include "cockpit/card_handoffs.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_names.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_worktrees.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/live_matching.h"
#include "groups/work_group_store.h"
#include "navigation/model/menus/handoff_branch_name.h"
#include "navigation/model/navigator_card_commands.h"
#include "navigation/model/worktree_path_index.h"
#include "navigation/view/menus/navigator_dialogs.h"
#include "navigation/view/menus/navigator_flows.h"
#include "navigation/view/menus/navigator_menu_filler.h"
#include "navigation/view/menus/navigator_row_menus.h"
#include "vault/env_vault_store.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

// The cockpit's way in for tools that need a paired card without a running agent.
struct CockpitStoreProbe {
  static void pair(CockpitStore& store, const QUuid& card, const LiveSession& live) {
    store.live().resolved_.insert(card, live);
    store.live().forkable_.insert(card);
  }
};

namespace {

double medianOf(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

double msSince(const QElapsedTimer& timer) { return double(timer.nsecsElapsed()) / 1e6; }

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

int countActions(const QMenu& menu) {
  int count = 0;
  for (QAction* action : menu.actions()) count += action->isSeparator() ? 0 : 1;
  return count;
}

NavigatorCockpitParts partsOf(CockpitStore& store) {
  return {.registry = &store.registry(), .live = &store.live(), .poll = &store.poll(), .restore = &store.restore(),
          .layout = &store.layout(), .births = &store.births(), .drawers = &store.drawers(), .names = &store.names(),
          .titles = &store.cardTitles(), .context = &store.context(), .stores = &store.userStores(),
          .forks = &store.forks(), .handoffs = &store.handoffs(), .worktreeCards = &store.worktrees(),
          .lifecycle = &store.lifecycle()};
}

bool benchSessionMenu(int rounds) {
  CockpitStore store;
  QList<EnvVault> vaults;
  for (int i = 0; i < 50; ++i) {
    EnvVault vault;
    vault.id = QStringLiteral("vault-%1").arg(i);
    vault.name = vault.id;
    vaults.append(vault);
  }
  store.userStores().vaults.setVaults(vaults);
  QList<WorkGroup> teams;
  for (int i = 0; i < 10; ++i) teams.append(WorkGroup{.id = QStringLiteral("team-%1").arg(i), .name = QStringLiteral("Team %1").arg(i)});
  teams[3].sessionIds = {QStringLiteral("sess-1")};
  store.userStores().groups.setGroups(teams);
  CockpitSession::Creation made;
  made.cwd = QDir::homePath();
  made.name = QStringLiteral("api");
  auto* card = new CockpitSession(made, &store);
  store.registry().setSessions({card});
  LiveSession live;
  live.sessionId = QStringLiteral("sess-1");
  live.cwd = made.cwd;
  CockpitStoreProbe::pair(store, card->id(), live);

  QWidget sidebar;
  const NavigatorMenuContext context{partsOf(store), nullptr, &sidebar, {}};
  NavigatorFlows flows(context);
  NavigatorDialogs dialogs(context);
  NavigatorCardCommands commands({&store.registry(), &store.births(), &store.drawers(), &store.restore(),
                                  &store.layout(), &store.userStores().workspaces});
  WorktreePathIndex paths;
  NavigatorRowMenus menus(context, flows, dialogs, {commands, paths, {}});
  NavigatorRow row;
  row.kind = NavigatorRowKind::sessionChild;
  row.id = QStringLiteral("session");
  row.sessionId = card->id();

  std::vector<double> built, plain;
  int actions = 0;
  for (int round = 0; round < rounds; ++round) {
    QElapsedTimer timer;
    timer.start();
    {
      QMenu menu;
      NavigatorMenuFiller::fill(menu, menus.entries(row));
      actions = countActions(menu);
      built.push_back(msSince(timer));
    }
    timer.restart();
    {
      QMenu menu;
      for (int i = 0; i < actions; ++i) menu.addAction(QStringLiteral("Entry %1").arg(i));
      plain.push_back(msSince(timer));
    }
  }
  const double ratio = medianOf(built) / std::max(medianOf(plain), 1e-6);
  std::printf("session menu, %d actions (10 teams, 50 vaults): %.3f ms; empty QMenu with as many actions: %.3f ms; "
              "ratio %.2fx (target at most 2x: %s)\n",
              actions, medianOf(built), medianOf(plain), ratio, verdict(ratio <= 2.0));
  store.terminateAll();
  return ratio <= 2.0;
}

bool benchNameCheck(int rounds) {
  GitRepo repo;
  repo.root = repo.mainRoot = QDir::homePath() + QStringLiteral("/src/demo");
  QSet<QString> names;
  for (int i = 0; i < 5000; ++i) {
    const QString name = QStringLiteral("feature/topic-%1").arg(i);
    repo.branches.append({name, std::nullopt});
    names.insert(name);
  }
  const HandoffBranchName rules(repo);
  const QString typed = QStringLiteral("feature/topic-4999-fork");
  std::vector<double> keystroke, lookup;
  volatile qsizetype sink = 0;
  for (int round = 0; round < rounds; ++round) {
    const QString name = typed.left(8 + round % (typed.size() - 8));
    QElapsedTimer timer;
    timer.start();
    sink = sink + rules.footer(name).size() + (rules.problem(name) ? 1 : 0);
    keystroke.push_back(msSince(timer));
    timer.restart();
    sink = sink + (names.contains(name) ? 1 : 0);
    lookup.push_back(msSince(timer));
  }
  const double perKey = medianOf(keystroke);
  std::printf("handoff name check per keystroke, 5000 branches: %.4f ms; one QSet lookup: %.5f ms "
              "(target under 0.5 ms: %s)\n",
              perKey, medianOf(lookup), verdict(perKey < 0.5));
  return perKey < 0.5;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int rounds = argc > 1 ? std::max(10, std::atoi(argv[1])) : 200;
  const bool menu = benchSessionMenu(rounds);
  const bool names = benchNameCheck(rounds);
  return menu && names ? 0 : 1;
}

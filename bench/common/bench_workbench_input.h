// The workbench benches' shared input over real repositories: 19 repositories of 10 or 11
// worktrees each (the main checkout counted, 200 in all) made with git, and 280 sleeping cards
// over them that are never started.
#pragma once

#include <QDir>
#include <QFile>
#include <QStringList>

#include "card/cockpit_session.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_store.h"
#include "worktrees/worktree_store.h"
#include "bench_git.h"

// 19 repositories of 10 or 11 worktrees each (the main checkout counted): 200 in all.
inline QStringList makeRepositories(const QString& root, QStringList& worktrees) {
  QStringList repos;
  for (int r = 0; r < 19; ++r) {
    const QString repo = root + QStringLiteral("/repo-%1").arg(r, 2, 10, QLatin1Char('0'));
    QDir().mkpath(repo);
    QFile readme(repo + QStringLiteral("/README"));
    if (!readme.open(QIODevice::WriteOnly)) return {};
    readme.write("bench\n");
    readme.close();
    if (!benchGit(repo, {"init", "-q", "-b", "main"}) || !benchGit(repo, {"add", "-A"}) ||
        !benchGit(repo, {"commit", "-q", "-m", "start"}))
      return {};
    worktrees.append(repo);
    const int linked = r < 10 ? 10 : 9;
    for (int w = 0; w < linked; ++w) {
      const QString path = root + QStringLiteral("/repo-%1-worktrees/wt-%2").arg(r).arg(w);
      if (!benchGit(repo, {"worktree", "add", "-q", "-b", QStringLiteral("feature/%1-%2").arg(r).arg(w), path})) return {};
      worktrees.append(path);
    }
    repos.append(repo);
  }
  return repos;
}

// 280 sleeping cards over the worktrees, never started.
inline void fillSleepingCards(CockpitStore& store, const QStringList& worktrees) {
  QList<CockpitSession*> cards = store.registry().sessions();
  for (int i = 0; i < 280; ++i) {
    CockpitSession::Creation creation;
    creation.name = QStringLiteral("card %1").arg(i);
    creation.cwd = worktrees[(i * 7) % worktrees.size()];
    creation.program = i % 3 == 0 ? CockpitSession::Program::shell() : CockpitSession::Program::agent();
    creation.deferred = true;
    cards.append(new CockpitSession(creation, &store));
  }
  store.registry().setSessions(cards);
}

inline bool listed(const WorktreeStore& worktrees) {
  return !worktrees.loading() && worktrees.checkedAt().has_value() && worktrees.measuring().isEmpty() &&
         worktrees.repos().size() == 19;
}

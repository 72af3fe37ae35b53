// The navigator benches' shared input: 100 favourites ("fav-0" to "fav-99", saved a minute
// apart, every fifth a shell) and 10 teams of 10 members over the first 100 worktrees.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QSet>
#include <QStringList>

#include "catalog/session_prefs.h"
#include "groups/work_group.h"

inline void fillBenchFavourites(SessionPrefs& prefs) {
  QSet<QString> keys;
  QHash<QString, FavoriteInfo> info;
  const QDateTime t0 = QDateTime::currentDateTimeUtc();
  for (int i = 0; i < 100; ++i) {
    const QString key = QStringLiteral("fav-%1").arg(i);
    keys.insert(key);
    info.insert(key, FavoriteInfo{key, QStringLiteral("favourite %1").arg(i), QStringLiteral("/src/%1").arg(i),
                                  t0.addSecs(-i * 60), i % 5 == 0 ? std::optional<QString>(QStringLiteral("shell")) : std::nullopt});
  }
  prefs.setFavorites(keys);
  prefs.setFavoriteInfo(info);
}

inline QList<WorkGroup> benchTeams(const QStringList& worktrees) {
  QList<WorkGroup> teams;
  for (int g = 0; g < 10; ++g) {
    WorkGroup group;
    group.id = QStringLiteral("team-%1").arg(g);
    group.name = QStringLiteral("Team %1").arg(g);
    group.roster.emplace();
    for (int m = 0; m < 10; ++m)
      (*group.roster)[QStringLiteral("s-%1-%2").arg(g).arg(m)] =
          GroupMemberRecord{worktrees[g * 10 + m], QStringLiteral("member %1").arg(m), QDateTime::currentDateTimeUtc()};
    teams.append(group);
  }
  return teams;
}

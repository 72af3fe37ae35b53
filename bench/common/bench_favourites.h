// The benches' 100 favourites: "fav-0" to "fav-99", saved a minute apart, every fifth a shell.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QSet>

#include "catalog/session_prefs.h"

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

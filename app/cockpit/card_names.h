// Renaming sessions and shell cards, nicknames and favourites.
//
// Main thread only. A rename the live agent takes ticks the pairing again shortly after, so that
// the new name shows.
#pragma once

#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

#include "cockpit/cockpit_clock.h"

class CardRegistry;
class CardTitles;
class CockpitPersistence;
class CockpitSession;
class LiveMatching;

class CardNames : public QObject {
  Q_OBJECT
 public:
  CardNames(CardRegistry& registry, LiveMatching& live, CardTitles& titles, CockpitPersistence& persistence,
            const CockpitClock& clock, QObject* parent = nullptr);

  // True when the live agent took the name; false when it was only stored as a nickname, or blank.
  bool rename(const QString& sessionId, const QString& name);
  bool renameShell(CockpitSession& session, const QString& name);
  void toggleFavorite(CockpitSession& session);
  std::optional<QString> favoriteKey(const CockpitSession& session) const;

 private:
  // The card paired with the session, which took the name; none without one.
  std::optional<QUuid> nameTheCard(const QString& sessionId, const QString& name);

  CardRegistry& cards_;
  LiveMatching& live_;
  CardTitles& titles_;
  CockpitPersistence& persistence_;
  const CockpitClock& clock_;
};

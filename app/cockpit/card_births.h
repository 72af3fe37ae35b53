// New cards: agent and shell cards opened in a folder the user picks (a supervised agent waits in
// `pendingPreflight` for its preflight sheet), cards opened beside the card they come from, and the
// naming rules every card-opening operation shares.
//
// Main thread only. A new card is listed first, started, given the active terminal and written to
// the cockpit file; after quit nothing opens.
#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <optional>

#include "cockpit/cockpit_prefs.h"
#include "tendrel/ambrel_config.h"
#include "tendrel/tendrel_preflight_request.h"

class CardFocus;
class CardRegistry;
class CockpitLayoutState;
class CockpitPersistence;
class CockpitSession;
class LiveMatching;
struct EnvVault;

class CardBirths : public QObject {
  Q_OBJECT
 public:
  CardBirths(CardRegistry& registry, LiveMatching& live, CardFocus& focus, CockpitLayoutState& layout,
             CockpitPersistence& persistence, QObject* parent = nullptr);

  // The modal folder chooser: the path picked, or none when cancelled. None installed: none.
  std::function<std::optional<QString>(const QString& prompt)> pickFolder;

  // The card opened in the folder picked; none when cancelled (or, supervised, while its preflight
  // sheet asks).
  CockpitSession* newSession(const AmbrelConfig& config);
  CockpitSession* newShell();
  // A card of `program` in `folder` without asking for one: listed first, started, made the active
  // terminal and persisted. Such a card is the user's: it takes the keyboard, and the full view
  // when another card holds it.
  CockpitSession* openCardIn(const QString& folder, CockpitPrefs::Program program);
  // Lists the new card first, starts it, gives it the active terminal and persists.
  CockpitSession* openFirst(CockpitSession* session);
  // A card the user just started takes the keyboard, and the full view when another card holds it.
  void showStarted(CockpitSession& card);
  // Opens the new card first, then beside its origin.
  CockpitSession* openBeside(CockpitSession* card, const QUuid& originId);
  // Moves `card` directly after the card with `originId` and persists; nothing when either is gone.
  void insertAdjacentToOrigin(CockpitSession& card, const QUuid& originId);

  const std::optional<TendrelPreflightRequest>& pendingPreflight() const { return pendingPreflight_; }
  // Entry points set a request; the preflight sheet's cancel sets none.
  void setPendingPreflight(const std::optional<TendrelPreflightRequest>& request);

  static QStringList semGateway(const QStringList& ids, const QList<EnvVault>& vaults);
  QSet<QString> takenNames() const;
  static QString suggestName(const QString& forCwd, const QSet<QString>& taken);
  static QString suggestNameForFork(const QString& name, const QSet<QString>& taken);
  static QString suggestNameForHandoff(const QString& name, const QSet<QString>& taken);
  // The live session's name, else the card's requested name.
  QString nameBase(const CockpitSession& card) const;

 Q_SIGNALS:
  void pendingPreflightChanged();

 private:
  CockpitSession* openCard(const QString& folder, CockpitPrefs::Program program, const AmbrelConfig& config);

  CardRegistry& cards_;
  LiveMatching& live_;
  CardFocus& focus_;
  CockpitLayoutState& layout_;
  CockpitPersistence& persistence_;
  std::optional<TendrelPreflightRequest> pendingPreflight_;
};

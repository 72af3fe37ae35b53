// Relaunch: a card replaced in place by a fresh one with the same settings, so that settings that
// take effect at start apply. The card's place in the structure passes to the new card: its drawer
// shells keep running under it, its links point at it, its finish notice channels go with it.
//
// Main thread only. A card resuming its session starts only once the old process is reaped, or
// kReapWaitMs later.
#pragma once

#include <QList>
#include <QObject>

class CardDrawers;
class CardFocus;
class CardLifecycle;
class CardLinks;
class CardRegistry;
class CardSettings;
class CockpitLayoutState;
class CockpitPersistence;
class CockpitSession;
class FinishNotices;
class LiveMatching;

class CardRelaunch : public QObject {
  Q_OBJECT
 public:
  // How long a resuming card waits at most for the process that ran its session to be reaped.
  static constexpr int kReapWaitMs = 3000;

  struct Parts {
    CardRegistry& registry;
    LiveMatching& live;
    CardFocus& focus;
    CockpitLayoutState& layout;
    CardDrawers& drawers;
    CardLinks& links;
    FinishNotices& finishNotices;
    CardSettings& settings;
    CardLifecycle& lifecycle;
    CockpitPersistence& persistence;
  };

  explicit CardRelaunch(const Parts& parts, QObject* parent = nullptr);

  // Replaces the card in place by a fresh one with the same settings, resuming its session when
  // it can (a fork before its first turn forks its parent again); the children, the drawer and the
  // links pass to the new card.
  CockpitSession* relaunch(CockpitSession& session);

 private:
  // Moves what the old card holds in the structure (children, drawer, links) to the new card.
  void moveStructure(const CockpitSession& from, CockpitSession& to);
  // Starts a listed card once the processes in `ending` are reaped, or kReapWaitMs later.
  void startWhenReaped(CockpitSession* card, const QList<qint32>& ending);

  Parts parts_;
};

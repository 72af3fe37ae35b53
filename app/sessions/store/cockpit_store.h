// The one model of the cockpit's cards. This form holds what the app shell relies on: the cards in
// display order, the cockpit file, the pids of the cards' processes and the quit step. The poll
// ticker, restore, layout and the card operations join it with the cockpit window. Main thread only.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>
#include <QUuid>
#include <memory>

#include "sessions/card/cockpit_prefs.h"
#include "sessions/live/live_session.h"

class CockpitSession;
class PowerHoldCoordinator;
class SleepGuard;

class CockpitStore : public QObject {
  Q_OBJECT
 public:
  explicit CockpitStore(QObject* parent = nullptr);
  // The keep-awake pair, given (tests) or made here: the coordinator, and a guard over its credit
  // channel, the power source and the suspending clock, bound to the coordinator's lock.
  CockpitStore(std::unique_ptr<SleepGuard> sleepGuard, std::unique_ptr<PowerHoldCoordinator> powerHold,
               QObject* parent = nullptr);
  ~CockpitStore() override;

  const QList<CockpitSession*>& sessions() const { return sessions_; }
  // The live agent session matched to each card (filled by the ticker; empty until it runs).
  const QHash<QUuid, LiveSession>& resolved() const { return resolved_; }
  CockpitPrefs& prefs() { return *prefs_; }
  bool restored() const { return restored_; }
  bool terminated() const { return terminated_; }
  SleepGuard& sleepGuard() { return *sleepGuard_; }
  PowerHoldCoordinator& powerHold() { return *powerHold_; }

  // Takes a card into the list (after the others) and owns it from then on.
  void append(std::unique_ptr<CockpitSession> session);
  // The end of a restore from the cockpit file: from now on the cards are written back.
  void markRestored();

  // Process ids of the cards' running processes.
  QSet<qint32> ourPids() const;

  // Writes the cards, layout and density to the cockpit file; nothing before the first restore.
  void persist();
  // The quit step, once per run: writes the cockpit file (when restored), ends every running
  // card's process (leaving the ledger first) and empties the card list.
  void terminateAll();

 Q_SIGNALS:
  void sessionsChanged();
  void terminatedChanged();

 private:
  CockpitPrefs::Slot slotOf(const CockpitSession& session) const;

  QList<CockpitSession*> sessions_;
  QHash<QUuid, LiveSession> resolved_;
  std::unique_ptr<CockpitPrefs> prefs_;
  // The guard holds the coordinator's channel: declared after it, so destroyed before it.
  std::unique_ptr<PowerHoldCoordinator> powerHold_;
  std::unique_ptr<SleepGuard> sleepGuard_;
  bool restored_ = false;
  bool terminated_ = false;
};

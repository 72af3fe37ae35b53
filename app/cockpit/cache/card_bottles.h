// Keep-warm pings of supervised idle cards: in the last seconds of the prompt cache's life, one
// line typed into the agent makes one more request read the cached prefix and renews its time to
// live, when rewriting the prefix would cost more than the ping.
//
// Main thread only. `bottleState` notifies when a card's state changes, with a diagnostic event.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

#include "cockpit/cockpit_clock.h"
#include "kit/debug_log.h"
#include "live/live_session.h"
#include "transcripts/usage_pricing.h"

class CardRegistry;
class CockpitSession;
class ContextProfiles;

class CardBottles : public QObject {
  Q_OBJECT
 public:
  CardBottles(CardRegistry& registry, ContextProfiles& context, const CockpitClock& clock, QObject* parent = nullptr);

  const QHash<QUuid, QString>& bottleState() const { return bottleState_; }
  void feedBottlesIfNeeded(const QHash<QUuid, LiveSession>& resolved);
  // A card put to sleep: its keep-warm state goes.
  void forgetCard(const QUuid& id);

 Q_SIGNALS:
  void bottleStateChanged();

 private:
  // What one keep-warm decision reads besides the card's bar.
  struct BottleInputs {
    int companions = 0;  // other paired sessions at work
    std::optional<qint64> floor;
    qint64 prefix = 0;
    qint64 atRisk = 0;
    std::optional<UsagePricing::Rate> rate;
  };
  BottleInputs bottleInputs(const QUuid& id, const CockpitSession& card, const QHash<QUuid, LiveSession>& resolved) const;
  void feedBottle(CockpitSession& card, const LiveSession& live, const BottleInputs& in);
  // Records a card's keep-warm state, with a diagnostic event when it changes.
  void noteBottleState(const QUuid& id, const QString& state, const DebugLog::Fields& extra = {});

  CardRegistry& cards_;
  ContextProfiles& context_;
  const CockpitClock& clock_;
  QHash<QUuid, QString> bottleState_;
};

// Handoffs: the work of one card's agent passed to a fresh agent beside it, in a folder or a new
// worktree, through a continuation prompt typed into the new card once its agent is ready for it.
//
// Main thread only. A prompt waits, in memory, until its card runs with bracketed paste on or
// kHandoffFallbackSeconds after its start; each tick delivers the ready ones.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>
#include <optional>

#include "card/agent_session_continuation.h"
#include "cockpit/cockpit_clock.h"

class CardBirths;
class CardForks;
class CardRegistry;
class CardTitles;
class CockpitSession;
class LiveMatching;

class CardHandoffs : public QObject {
  Q_OBJECT
 public:
  // A handoff prompt is typed once the agent has bracketed paste on, or this long after its start.
  static constexpr int kHandoffFallbackSeconds = 10;
  static constexpr double kHandoffSubmitDelay = 0.6;

  CardHandoffs(CardRegistry& registry, LiveMatching& live, CardTitles& titles, CardBirths& births, CardForks& forks,
               const CockpitClock& clock, QObject* parent = nullptr);

  bool canHandoff(const CockpitSession& card) const;
  AgentSessionContinuationSource handoffSource(const CockpitSession& card) const;
  // A fresh agent beside the origin, in `cwd` (else the origin's), that is typed the continuation
  // prompt once it runs; none when no prompt can be built.
  CockpitSession* openHandoff(CockpitSession& origin, const std::optional<QString>& cwd,
                              AgentSessionContinuationMode mode);
  void handoffIntoWorktree(CockpitSession& origin, const QString& branch, const QString& base,
                           const QString& mainRoot, AgentSessionContinuationMode mode);
  void deliverPendingHandoffs();

 private:
  friend struct CockpitStoreProbe;

  CardRegistry& cards_;
  LiveMatching& live_;
  CardTitles& titles_;
  CardBirths& births_;
  CardForks& forks_;
  const CockpitClock& clock_;
  QHash<QUuid, QString> pendingHandoff_;  // new card id to the continuation prompt to type
};

// What the roll-up needs of one card, gathered afresh by the cockpit store for every snapshot.
#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

#include "decisions/pending_decision.h"
#include "report/live_totals.h"
#include "bridge/agent_harness.h"
#include "live/live_session.h"

struct FleetInput {
  QUuid cardId;
  std::optional<AgentHarness> harness;  // none for a shell card
  bool isExited = false;
  QString displayName;
  QString cwd;  // the live agent's folder when known
  std::optional<LiveSession> live;
  std::optional<PendingDecision> pending;
  std::optional<LiveTotals> totals;
  std::optional<QString> groupHex;
  std::optional<QDateTime> cacheBarArmedAt;
  double cacheBarTTL = 0;  // seconds
};

// Push into the agent sessions of the cockpit and of channels. For now it holds what the cockpit
// store tells the bridge: the folder of the card whose terminal has the keyboard, which picks the
// session that receives pushed text when several could.
#pragma once

#include <QList>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "sessions/bridge/agent_target.h"

class ChannelClient {
 public:
  // Written by the cockpit store on every assignment of its active terminal. Main thread only.
  static inline std::optional<QString> focusedCwd;
  // Set by the cockpit store when it starts: the cockpit's running agent cards, and raw typing
  // into one card (true when typed). Until then: no cards, and nothing typed.
  static inline std::function<QList<AgentTarget>()> cockpitTargets = [] { return QList<AgentTarget>{}; };
  static inline std::function<bool(const QUuid& card, const QString& text)> cockpitType =
      [](const QUuid&, const QString&) { return false; };
};

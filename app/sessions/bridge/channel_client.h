// Push into the agent sessions of the cockpit and of channels. For now it holds what the cockpit
// store tells the bridge: the folder of the card whose terminal has the keyboard, which picks the
// session that receives pushed text when several could.
#pragma once

#include <QString>
#include <optional>

class ChannelClient {
 public:
  // Written by the cockpit store on every assignment of its active terminal. Main thread only.
  static inline std::optional<QString> focusedCwd;
};

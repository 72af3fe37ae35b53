// The alert channels. For now the one service others use: the working folder of the app's own
// headless agent runs.
#pragma once

#include <QString>

class AlertChannels {
 public:
  // ~/.ambrel/system-sessions, created with any missing parents (mode 0700) on every call; a
  // failure to create it is ignored, and the location is returned all the same.
  static QString systemSessionsDir();
};

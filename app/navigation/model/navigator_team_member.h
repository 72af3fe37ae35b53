// One member of a work group as the teams pane shows it.
#pragma once

#include <QString>

struct NavigatorTeamMember {
  QString sessionId;  // the agent session id
  QString name;
  QString cwd;
  bool isLive = false;

  bool operator==(const NavigatorTeamMember&) const = default;
};

// One card under a worktree, as the navigator and the worktree picker show it.
#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

struct NavigatorSessionChild {
  QUuid id;
  QString name;  // the card's local name, else the name it was created with
  bool isShell = false;
  std::optional<QDateTime> cacheArmedAt;
  double cacheTTL = 0;  // seconds
  QDateTime startedAt;

  bool operator==(const NavigatorSessionChild&) const = default;
};

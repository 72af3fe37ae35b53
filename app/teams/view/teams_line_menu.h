// The context menu and the tooltips of a Teams sidebar line: for a row, full view, rename,
// "Teams Remove From Team" and reopen; for a team, rename, its vaults and delete; for a favourite,
// unfavourite. The menu only calls the actions it is given. Main thread only.
#pragma once

#include <QPoint>
#include <QString>
#include <QUuid>
#include <functional>
#include <optional>

#include "teams/teams_sidebar_lines.h"
#include "teams/view/teams_line_painter.h"

class EnvVaultStore;
class QWidget;
class WorkGroupStore;

namespace TeamsLineMenu {

struct Actions {
  std::function<void(const QUuid& cardId)> fullView;
  std::function<void(const std::optional<QString>& sessionId, const QString& name)> renameSession;
  std::function<void(const QString& sessionId)> removeFromTeam;
  std::function<void(const QString& lineKey)> reopen;
  std::function<void(const QString& groupId)> renameGroup;
  std::function<void(const QString& groupId)> deleteGroup;
  std::function<void(const QString& sessionId)> unfavorite;
  WorkGroupStore* groups = nullptr;
  EnvVaultStore* vaults = nullptr;
};

// Shows the line's menu at `at` and runs the entry picked; nothing for a line without entries.
void exec(const TeamsLine& line, const Actions& actions, const QPoint& at, QWidget* parent);
// The tooltip of the line, or of its control under the pointer.
QString help(const TeamsLine& line, TeamsLinePainter::Part part);

}  // namespace TeamsLineMenu

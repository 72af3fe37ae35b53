// What the Teams sidebar's lines do to the cockpit and the stores once a click, a drop, a menu
// entry or a rename has been read: reopening a member or a favourite, moving dropped cards,
// taking a session out of its team, deleting a team and committing a rename. Each says what it
// did with one toast. No widget.
//
// Main thread only. Does nothing once a cockpit part has gone.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "teams/teams_sidebar_lines.h"
#include "teams/view/teams_rename_field.h"
#include "teams/view/teams_sidebar_parts.h"

class TeamsLineCommands {
 public:
  explicit TeamsLineCommands(const TeamsSidebarParts& parts) : parts_(parts) {}

  void reopenMember(const TeamsLine& line) const;
  void reopenFavorite(const TeamsLine& line) const;
  // Moves the cards the texts name into the team, or out of every team without one.
  bool dropTexts(const QStringList& texts, const std::optional<QString>& groupId) const;
  void removeFromTeam(const QString& sessionId) const;
  void deleteGroup(const QString& groupId) const;
  void commitRename(const TeamsRenameField::Target& target, const QString& typed) const;

 private:
  const TeamsSidebarParts& parts_;
};

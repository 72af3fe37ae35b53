// What the broadcast sheet lists and sends, without its widgets: one row per card that can take a
// message, the search and the project, folder and team filters with their menus and tags, the
// grouping of the list, the selection and the send with its confirmations. Every list is computed
// again from the stores when it is read; only the user's choices are kept here. Main thread only.
#pragma once

#include <QList>
#include <QSet>
#include <QString>
#include <QUuid>
#include <optional>

#include "cockpit/cockpit_store.h"
#include "cockpit/card_typing.h"
#include "groups/work_group.h"
#include "worktrees/workspace_project.h"

class WorkGroupStore;
class WorkspaceStore;

struct WalkieRow {
  QUuid id;
  QString title;
  QString subtitle;
  std::optional<QString> projectId;
  std::optional<QString> projectName;
  QString workspacePath;
  QString workspaceName;
  std::optional<QString> teamId;
  std::optional<QString> teamName;
};

struct WalkieWorkspaceSection {
  QString id;  // the folder's path as the rows have it
  QString title;
  QList<WalkieRow> rows;
};

struct WalkieProjectSection {
  QString id;  // the grouping key: the project's name, or the text for rows without a project
  QString title;
  QList<WalkieWorkspaceSection> workspaces;
};

// No team filtering, cards in no team, or the cards of one work group.
struct WalkieTeamFilter {
  enum class Kind { all, ungrouped, team };
  Kind kind = Kind::all;
  QString teamId;
  static WalkieTeamFilter all() { return {}; }
  static WalkieTeamFilter ungrouped() { return {Kind::ungrouped, {}}; }
  static WalkieTeamFilter team(const QString& id) { return {Kind::team, id}; }
  bool operator==(const WalkieTeamFilter&) const = default;
};

class WalkieTalkieModel {
 public:
  struct WorkspaceOption {
    QString path;
    QString name;
    bool operator==(const WorkspaceOption&) const = default;
  };
  // What a send did, and what the sheet does next.
  struct SendOutcome {
    CardTyping::BroadcastResult result;
    bool closes = false;  // every selected card that exists took the text, and at least one did
  };

  static constexpr int kPreviewLength = 120;

  WalkieTalkieModel(CockpitStore& cockpit, const WorkspaceStore& workspace, const WorkGroupStore& groups);

  QString message;
  QString query;
  std::optional<QString> projectFilter;
  std::optional<QString> workspaceFilter;
  WalkieTeamFilter teamFilter;
  QSet<QUuid> selected;
  QString pendingText;

  QList<WalkieRow> allRows() const;
  QList<WalkieRow> visibleRows() const { return visibleRows(allRows()); }
  QList<WalkieRow> visibleRows(const QList<WalkieRow>& all) const;
  QList<WalkieProjectSection> groupedSections(const QList<WalkieRow>& visible) const;
  QList<WorkspaceProject> availableProjects(const QList<WalkieRow>& all) const;
  QList<WorkspaceOption> availableWorkspaces(const QList<WalkieRow>& all) const;
  QList<WorkGroup> availableTeams(const QList<WalkieRow>& all) const;
  bool workspaceMenuEnabled(const QList<WalkieRow>& all) const;
  QString projectLabel() const;
  QString workspaceLabel(const QList<WalkieRow>& all) const;
  QString teamLabel() const;
  bool hasActiveFilters() const;
  QString trimmedQuery() const;

  // Menu choices and tag removals: a project choice or its tag's removal clears the folder too.
  void chooseProject(const std::optional<QString>& id);
  void chooseWorkspace(const std::optional<QString>& path) { workspaceFilter = path; }
  void chooseTeam(const WalkieTeamFilter& filter) { teamFilter = filter; }
  void selectAllVisible();
  void toggle(const QUuid& id);

  bool canSend() const;
  // Takes the trimmed message as the text to confirm; false when there is nothing to confirm.
  bool requestSend();
  // The pattern a shell among the selected cards would be warned of, or none.
  std::optional<QString> riskyPattern() const;
  int shellCount() const;
  // Types `pendingText` into every selected card, hidden ones included, and shows the toast.
  SendOutcome send();

  // The text itself up to 120 user-perceived characters, else its first 120 and "…".
  static QString preview(const QString& text);
  // Ascending order of the strings' canonical composed forms, code point by code point; equal
  // keys keep their order.
  static bool plainLess(const QString& a, const QString& b);

 private:
  WalkieRow row(const CockpitSession& card) const;

  CockpitStore& cockpit_;
  const WorkspaceStore& workspace_;
  const WorkGroupStore& groups_;
};

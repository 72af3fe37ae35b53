// What a project header of the navigator shows: whether its worktrees are collapsed, whether the
// project is a plain folder (no git, so no new-worktree button), the folder shown under its name
// ("~" for the home folder, tested at a path boundary) and its child count as trailing text. And
// the merged-section header under a project: its count, shown even at 0, and whether it is open.
// Values of the row and the active workspace; equal looks draw the same.
#pragma once

#include <QString>
#include <optional>

#include "navigation/model/navigator_row.h"
#include "worktrees/app_workspace.h"

struct ProjectRowLook {
  NavigatorRow row;
  bool collapsed = false;
  bool isFolderOnly = true;
  std::optional<QString> subtitlePath;

  // No active workspace, or a project no longer in it: folder-only, expanded, no path.
  static ProjectRowLook make(const NavigatorRow& row, const std::optional<AppWorkspace>& active);
  // The child count when it is 1 or more.
  std::optional<QString> meta() const;
  // The line under the name: the integration summary, else the path, else none.
  std::optional<QString> secondLine() const;
  bool secondLineIsSummary() const { return row.integrationSummary.has_value(); }

  bool operator==(const ProjectRowLook&) const = default;
};

struct MergedSectionRowLook {
  NavigatorRow row;
  bool expanded = false;

  static MergedSectionRowLook make(const NavigatorRow& row, const std::optional<AppWorkspace>& active);
  QString meta() const { return QString::number(row.childCount); }

  bool operator==(const MergedSectionRowLook&) const = default;
};

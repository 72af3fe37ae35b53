#include "navigation/model/project_row_look.h"

#include "kit/paths.h"

ProjectRowLook ProjectRowLook::make(const NavigatorRow& row, const std::optional<AppWorkspace>& active) {
  ProjectRowLook look;
  look.row = row;
  if (!row.projectId || !active) return look;
  for (const WorkspaceProject& project : active->projects) {
    if (project.id != *row.projectId) continue;
    look.isFolderOnly = project.isFolderOnly;
    look.subtitlePath = Paths::tildeShortened(project.repoRoot);
    break;
  }
  look.collapsed = active->collapsedProjectIds.contains(*row.projectId);
  return look;
}

std::optional<QString> ProjectRowLook::meta() const {
  if (row.childCount < 1) return std::nullopt;
  return QString::number(row.childCount);
}

std::optional<QString> ProjectRowLook::secondLine() const {
  if (row.integrationSummary) return row.integrationSummary;
  return subtitlePath;
}

MergedSectionRowLook MergedSectionRowLook::make(const NavigatorRow& row, const std::optional<AppWorkspace>& active) {
  MergedSectionRowLook look;
  look.row = row;
  look.expanded = row.projectId && active && active->navigatorMergedExpandedProjectIds &&
                  active->navigatorMergedExpandedProjectIds->contains(*row.projectId);
  return look;
}

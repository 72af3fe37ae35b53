#include "navigation/model/workspaces/navigator_workspace_flows.h"

#include "kit/text/text_lines.h"
#include "worktrees/workspace_store.h"

NavigatorWorkspaceFlows::NavigatorWorkspaceFlows(WorkspaceStore& workspace, std::function<void()> rescan,
                                                 QObject* parent)
    : QObject(parent), workspace_(workspace), rescan_(std::move(rescan)) {}

void NavigatorWorkspaceFlows::setShowWorkspacePicker(bool show) {
  if (show == showWorkspacePicker_) return;
  showWorkspacePicker_ = show;
  Q_EMIT changed();
}

void NavigatorWorkspaceFlows::chooseWorkspace(const QString& id) {
  setShowWorkspacePicker(false);
  if (workspace_.activeId() == id) return;
  workspace_.switchToWorkspace(id);
  if (rescan_) rescan_();
}

void NavigatorWorkspaceFlows::askNewWorkspace() {
  showWorkspacePicker_ = false;
  newWorkspaceDraft_ = workspace_.suggestWorkspaceName();
  showNewWorkspaceSheet_ = true;
  Q_EMIT changed();
}

void NavigatorWorkspaceFlows::askRenameWorkspace(const AppWorkspace& workspace) {
  showWorkspacePicker_ = false;
  renameWorkspaceDraft_ = workspace.name;
  renameWorkspaceId_ = workspace.id;
  Q_EMIT changed();
}

void NavigatorWorkspaceFlows::askRemoveWorkspace(const AppWorkspace& workspace) {
  showWorkspacePicker_ = false;
  removeWorkspaceTarget_ = workspace;
  Q_EMIT changed();
}

// Drafts change as the user types; the views already show them, so no `changed`.
void NavigatorWorkspaceFlows::setNewWorkspaceDraft(const QString& text) { newWorkspaceDraft_ = text; }

void NavigatorWorkspaceFlows::setRenameWorkspaceDraft(const QString& text) { renameWorkspaceDraft_ = text; }

void NavigatorWorkspaceFlows::cancelNewWorkspace() {
  if (!showNewWorkspaceSheet_) return;
  showNewWorkspaceSheet_ = false;
  Q_EMIT changed();
}

void NavigatorWorkspaceFlows::cancelRenameWorkspace() {
  if (!renameWorkspaceId_) return;
  renameWorkspaceId_.reset();
  Q_EMIT changed();
}

void NavigatorWorkspaceFlows::createWorkspace() {
  const QString name = TextLines::oneLineName(newWorkspaceDraft_);
  if (name.isEmpty()) return;
  workspace_.createWorkspace(name);
  showNewWorkspaceSheet_ = false;
  newWorkspaceDraft_.clear();
  Q_EMIT changed();
  if (rescan_) rescan_();
}

void NavigatorWorkspaceFlows::confirmRenameWorkspace() {
  const QString name = TextLines::oneLineName(renameWorkspaceDraft_);
  if (name.isEmpty() || !renameWorkspaceId_) return;
  const QString id = *renameWorkspaceId_;
  renameWorkspaceId_.reset();
  Q_EMIT changed();
  workspace_.renameWorkspace(id, name);
}

void NavigatorWorkspaceFlows::confirmRemoveWorkspace() {
  if (!removeWorkspaceTarget_) return;
  const QString id = removeWorkspaceTarget_->id;
  removeWorkspaceTarget_.reset();
  Q_EMIT changed();
  workspace_.removeWorkspace(id);
  if (rescan_) rescan_();
}

void NavigatorWorkspaceFlows::cancelRemoveWorkspace() {
  if (!removeWorkspaceTarget_) return;
  removeWorkspaceTarget_.reset();
  Q_EMIT changed();
}

// The navigator's workspace flows behind the chip and its picker: the picker's open flag, the
// new-workspace and rename sheets (each a flag or target with its draft), the workspace awaiting
// the removal confirmation, and the operations that answer them. Every change of the active
// workspace (a switch, a creation, a removal) is followed by the forced worktree rescan given;
// a rename is not. Names are kept on one line (TextLines::oneLineName); a name that is blank
// after that is ignored and its sheet stays open. Names need not be unique.
//
// Main thread only. `changed` is emitted after every change of the fields; the views present
// what the fields ask for. The workspace store outlives the flows.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

#include "worktrees/app_workspace.h"

class WorkspaceStore;

class NavigatorWorkspaceFlows : public QObject {
  Q_OBJECT
 public:
  NavigatorWorkspaceFlows(WorkspaceStore& workspace, std::function<void()> rescan, QObject* parent = nullptr);

  bool showWorkspacePicker() const { return showWorkspacePicker_; }
  bool showNewWorkspaceSheet() const { return showNewWorkspaceSheet_; }
  const QString& newWorkspaceDraft() const { return newWorkspaceDraft_; }
  const std::optional<QString>& renameWorkspaceId() const { return renameWorkspaceId_; }
  const QString& renameWorkspaceDraft() const { return renameWorkspaceDraft_; }
  const std::optional<AppWorkspace>& removeWorkspaceTarget() const { return removeWorkspaceTarget_; }

  // The picker: the chip toggles it, a dismissal closes it.
  void setShowWorkspacePicker(bool show);
  // A workspace row: closes the picker; the active workspace's own row does nothing more, any
  // other id is switched to and rescanned (an id that has gone too).
  void chooseWorkspace(const QString& id);
  // Picker entries: the new-workspace sheet with a fresh suggestion; the rename sheet and the
  // removal confirmation for the workspace that was active when the picker was built.
  void askNewWorkspace();
  void askRenameWorkspace(const AppWorkspace& workspace);
  void askRemoveWorkspace(const AppWorkspace& workspace);

  // The sheets' fields and answers.
  void setNewWorkspaceDraft(const QString& text);
  void setRenameWorkspaceDraft(const QString& text);
  void cancelNewWorkspace();
  void cancelRenameWorkspace();
  void createWorkspace();
  void confirmRenameWorkspace();
  // The confirmation's answers: remove (then rescan) or keep; either clears the target.
  void confirmRemoveWorkspace();
  void cancelRemoveWorkspace();

 Q_SIGNALS:
  void changed();

 private:
  WorkspaceStore& workspace_;
  std::function<void()> rescan_;
  bool showWorkspacePicker_ = false;
  bool showNewWorkspaceSheet_ = false;
  QString newWorkspaceDraft_;
  std::optional<QString> renameWorkspaceId_;
  QString renameWorkspaceDraft_;
  std::optional<AppWorkspace> removeWorkspaceTarget_;
};

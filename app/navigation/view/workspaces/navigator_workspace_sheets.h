// Presents what the navigator's workspace flows ask for, while they ask for it: the workspace
// picker below the chip, the new-workspace and rename-workspace name sheets, and the removal
// confirmation ("Navigator Remove Workspace", destructive, and "Session Drop Cancel"). A sheet's
// cancel, Escape or close tells the flows; when the flows clear a field, its presentation closes.
// The rename sheet is replaced when the id it edits changes.
//
// Main thread only. The presentations are children of `host` and never outlive it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class NavigatorNameSheet;
class NavigatorWorkspaceFlows;
class ConfirmationSheet;
class QWidget;
class WorkspacePicker;
class WorkspaceStore;

class NavigatorWorkspaceSheets : public QObject {
  Q_OBJECT
 public:
  NavigatorWorkspaceSheets(WorkspaceStore& workspace, NavigatorWorkspaceFlows& flows, QWidget* host, QWidget* chip,
                           std::function<double()> navigatorWidth);
  ~NavigatorWorkspaceSheets() override;

  WorkspacePicker* picker() const;
  NavigatorNameSheet* newWorkspaceSheet() const;
  NavigatorNameSheet* renameWorkspaceSheet() const;
  ConfirmationSheet* removeConfirmation() const;

 private:
  void follow();
  void followPicker();
  void followNewSheet();
  void followRenameSheet();
  void followRemoveConfirmation();
  void presentRemoveConfirmation();

  QPointer<WorkspaceStore> workspace_;
  QPointer<NavigatorWorkspaceFlows> flows_;
  QWidget* host_;
  QPointer<QWidget> chip_;
  std::function<double()> navigatorWidth_;
  QPointer<WorkspacePicker> picker_;
  QPointer<NavigatorNameSheet> newSheet_;
  QPointer<NavigatorNameSheet> renameSheet_;
  std::optional<QString> renameSheetId_;
  QPointer<ConfirmationSheet> removeBox_;
};

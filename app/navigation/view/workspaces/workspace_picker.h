// The workspace picker: a popup below the workspace chip listing every workspace (a checkmark on
// the one `activeId` names; none while it names none), a divider, then "Navigator New Workspace",
// "Navigator Rename Workspace" (with an active workspace) and "Navigator Remove Workspace" (with an
// active workspace and at least two), each calling the flows. It is built from the store as it is
// when it opens; the rename and remove entries act on the workspace active at that moment. At
// least max(200, navigator width − 16) points wide.
//
// Main thread only. Any click outside closes it, and that click is not replayed, so the press on
// the chip that closes it does not open it again. Closing by any means tells the flows.
#pragma once

#include <QFrame>
#include <QPointer>

class NavigatorWorkspaceFlows;
class WorkspaceStore;

class WorkspacePicker : public QFrame {
  Q_OBJECT
 public:
  WorkspacePicker(WorkspaceStore& workspace, NavigatorWorkspaceFlows& flows, double navigatorWidth,
                  QWidget* parent = nullptr);

  static int minimumWidthFor(double navigatorWidth);
  // Shows it with its top left under the anchor's bottom left.
  void popUpBelow(QWidget* anchor);

 protected:
  void hideEvent(QHideEvent* event) override;
  // Logs the "workspace_picker" event: each line's centre on the screen by its name, and the
  // checked one.
  void showEvent(QShowEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void addWorkspaceRows(WorkspaceStore& workspace);
  void addEntries(WorkspaceStore& workspace);

  QPointer<NavigatorWorkspaceFlows> flows_;
};

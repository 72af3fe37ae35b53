// What the right panel shows: the explorer or the source-control tab, whichever route the active
// workspace stores, both made once and kept, over one `FileTreeStore` they share (so listings and
// statuses survive a switch), which `ExplorerPanelSync` keeps current from the worktree store's one
// watch of the disk while the panel is on screen. It owns all of them and lives as long as the
// panel. Main thread.
#pragma once

#include <QWidget>

#include "worktrees/right_panel_route.h"

class CardFocus;
class CardRegistry;
class ExplorerPanelSync;
class FileTreeStore;
class LiveMatching;
class ProjectExplorerView;
class QStackedWidget;
class SourceControlPanel;
class WorkspaceStore;
class WorktreeStore;

class RightPanelContent : public QWidget {
  Q_OBJECT
 public:
  RightPanelContent(WorkspaceStore* workspace, WorktreeStore* worktrees, CardRegistry* cards, LiveMatching* live,
                    QWidget* parent = nullptr);
  ~RightPanelContent() override;

  // The panel came on screen or went off it (the window shown or hidden, the page switched).
  void setOnScreen(bool onScreen);
  // Source control offers the agent edits of the card holding the keyboard when no card is focused.
  void followCardFocus(CardFocus* focus);

  RightPanelRoute shownRoute() const;
  FileTreeStore* store() const { return store_; }
  ExplorerPanelSync* sync() const { return sync_; }
  ProjectExplorerView* explorer() const { return explorer_; }
  SourceControlPanel* sourceControl() const { return sourceControl_; }

 private:
  void followRoute();

  WorkspaceStore* workspace_;
  FileTreeStore* store_;
  ExplorerPanelSync* sync_;
  QStackedWidget* stack_;
  ProjectExplorerView* explorer_;
  SourceControlPanel* sourceControl_;
};

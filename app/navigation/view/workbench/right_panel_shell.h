// The workbench's right column: a 36-point activity bar on its leading side (the toggle that
// collapses or expands the column, then one button per right-panel route, the active workspace's
// route lit) and, while expanded, a hairline and the content at the stored width less 37 points,
// never below 0, with the left-edge resize handle (220 to 480 points) over it. Collapsed, only
// the bar is left. A route button stores its route in the active workspace and opens a collapsed
// column. The shell stores nothing itself: the owner keeps the width and the open state and
// answers `onCollapse` and `onExpand`; the content follows the stored route on its own.
// `onScreenChanged` tells when the column is shown with its page or hidden with it. Main thread.
#pragma once

#include <QList>
#include <QWidget>
#include <functional>

#include "worktrees/right_panel_route.h"

class QAbstractButton;
class ResizeHandle;
class WorkspaceStore;

class RightPanelShell : public QWidget {
  Q_OBJECT
 public:
  static constexpr double minWidth = 220;
  static constexpr double maxWidth = 480;
  static constexpr int railWidth = 36;  // the activity bar
  static constexpr int dividerWidth = 1;

  // Takes ownership of the content widget.
  RightPanelShell(QWidget* content, std::function<double()> width, std::function<void(double)> setWidth,
                  QWidget* parent = nullptr);

  // The store whose active workspace holds the route; until it is set the bar shows the explorer.
  void setWorkspace(WorkspaceStore* workspace);

  void setCollapsed(bool collapsed);
  bool collapsed() const { return collapsed_; }
  // The stored width while expanded, the bar's while collapsed; the shell shows the column at it
  // when the window has room.
  int wantedWidth() const;
  // The content's width for a column `width` wide: `width` less the bar and the hairline, never
  // below 0.
  static int contentWidth(double width);
  // The owner calls this after it stored a new width.
  void widthChanged();
  RightPanelRoute route() const;

  std::function<void()> onCollapse;
  std::function<void()> onExpand;
  std::function<void(bool onScreen)> onScreenChanged;

  QWidget* content() const { return content_; }
  QWidget* activityBar() const { return bar_; }
  ResizeHandle* resizeHandle() const { return handle_; }
  // The bar's toggle, which collapses the column while expanded and expands it while collapsed.
  QAbstractButton* collapseButton() const { return toggle_; }
  QAbstractButton* expandButton() const { return toggle_; }
  QAbstractButton* routeButton(RightPanelRoute route) const;

 Q_SIGNALS:
  void wantedWidthChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void showEvent(QShowEvent* event) override;
  void hideEvent(QHideEvent* event) override;

 private:
  void chooseRoute(RightPanelRoute route);
  void paintBar();
  void place();

  std::function<double()> width_;
  WorkspaceStore* workspace_ = nullptr;
  QWidget* bar_;
  QWidget* divider_;
  QWidget* content_;
  ResizeHandle* handle_;
  QAbstractButton* toggle_;
  QList<QAbstractButton*> routeButtons_;
  bool collapsed_ = false;
  bool onScreen_ = false;
};

// The workbench's right column: its content under a thin bar with the collapse button, the
// left-edge resize handle (220 to 480 points) laid over the content while expanded. Collapsed,
// only a 28-point rail with the expand button is left. It stores nothing itself: the owner keeps
// the width and the open state and answers `onCollapse` and `onExpand`.
#pragma once

#include <QWidget>
#include <functional>

class NavigatorToolbarButton;
class PanelResizeHandle;

class RightPanelShell : public QWidget {
  Q_OBJECT
 public:
  static constexpr double minWidth = 220;
  static constexpr double maxWidth = 480;
  static constexpr int railWidth = 28;

  // Takes ownership of the content widget.
  RightPanelShell(QWidget* content, std::function<double()> width, std::function<void(double)> setWidth,
                  QWidget* parent = nullptr);

  void setCollapsed(bool collapsed);
  bool collapsed() const { return collapsed_; }
  // The stored width while expanded, the rail's while collapsed; the shell shows the column at it
  // when the window has room.
  int wantedWidth() const;
  // The owner calls this after it stored a new width.
  void widthChanged();

  std::function<void()> onCollapse;
  std::function<void()> onExpand;

  QWidget* content() const { return content_; }
  PanelResizeHandle* resizeHandle() const { return handle_; }
  NavigatorToolbarButton* collapseButton() const { return collapseButton_; }
  NavigatorToolbarButton* expandButton() const { return expandButton_; }

 Q_SIGNALS:
  void wantedWidthChanged();

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  std::function<double()> width_;
  QWidget* expanded_;
  QWidget* rail_;
  QWidget* content_;
  PanelResizeHandle* handle_;
  NavigatorToolbarButton* collapseButton_;
  NavigatorToolbarButton* expandButton_;
  bool collapsed_ = false;
};

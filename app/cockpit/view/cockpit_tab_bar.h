// The cockpit window's top row: the tab buttons on the left, the global controls (ending in the
// keep-awake panel) on the right. In a window narrower than both need side by side, the controls
// take a line of their own below the tabs, so neither is cut.
#pragma once

#include <QWidget>

class QBoxLayout;
class QHBoxLayout;

class CockpitTabBar : public QWidget {
  Q_OBJECT
 public:
  explicit CockpitTabBar(QWidget* parent = nullptr);

  // The row the tab buttons go in.
  QHBoxLayout* tabRow() const { return tabRow_; }
  void setControls(QWidget* controls);
  bool wrapped() const { return wrapped_; }

  // As narrow as the wider of the two lines, so that the window may get that narrow.
  QSize minimumSizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  int oneLineWidth() const;
  void setWrapped(bool wrapped);

  QBoxLayout* lines_;
  QWidget* tabs_;
  QHBoxLayout* tabRow_;
  QWidget* controls_ = nullptr;
  bool wrapped_ = false;
};

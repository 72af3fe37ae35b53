// A filled status circle of a navigator row (6 points for worktrees, 5 for sessions) in a theme
// colour. Main thread only.
#pragma once

#include <QWidget>

#include "kit/theme.h"

class NavigatorStatusDot : public QWidget {
  Q_OBJECT
 public:
  NavigatorStatusDot(qreal diameter, Theme::DynamicColor color, QWidget* parent = nullptr);

  void setColor(const Theme::DynamicColor& color);
  const Theme::DynamicColor& color() const { return color_; }
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal diameter_;
  Theme::DynamicColor color_;
};

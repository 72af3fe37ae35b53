// A plain surface: a colour of the theme filling the widget's rectangle with rounded corners, for
// rows, tiles and cards that hold other widgets. It paints nothing else. Main thread only.
#pragma once

#include <QWidget>

#include "kit/theme.h"

class RoundedFill : public QWidget {
 public:
  RoundedFill(qreal radius, Theme::DynamicColor color, QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal radius_;
  Theme::DynamicColor color_;
};

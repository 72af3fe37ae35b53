// The usage footer under the radial menu in its least form: an empty 440 × 154 view. The quota
// cards, the burn strip and the window pips come with the usage dashboard.
#pragma once

#include <QWidget>

#include "kit/widgets/radial_style.h"

class UsageStore;

class UsageFooterView : public QWidget {
  Q_OBJECT
 public:
  static constexpr int kWidth = 440;
  static constexpr int kHeight = 154;

  UsageFooterView(UsageStore& usage, RadialStyle style, QWidget* parent = nullptr);

  void setStyle(RadialStyle style) { style_ = style; }

 private:
  UsageStore& usage_;
  RadialStyle style_;
};

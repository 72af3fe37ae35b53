// The user's magnifier style, one object shared by the runtime and the panels that offer the
// magnifier. The composition root keeps it equal to its "loupeStyle" setting.
#pragma once

#include <QObject>

#include "screen/loupe_style.h"

class LoupeModel : public QObject {
  Q_OBJECT
 public:
  explicit LoupeModel(QObject* parent = nullptr) : QObject(parent) {}

  LoupeStyle style() const { return style_; }
  void setStyle(LoupeStyle style) {
    if (style_ == style) return;
    style_ = style;
    Q_EMIT styleChanged(style);
  }

 Q_SIGNALS:
  void styleChanged(LoupeStyle style);

 private:
  LoupeStyle style_ = LoupeStyle::off;
};

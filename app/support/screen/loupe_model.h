// The magnifier state of the prompt and response panels. The composition root sets its style from
// the "loupeStyle" setting; the decision prompt carries it unchanged, and the loupe itself comes
// with the screen tools.
#pragma once

#include <QObject>
#include <QPointF>
#include <optional>

#include "support/screen/loupe_style.h"

class LoupeModel : public QObject {
  Q_OBJECT
 public:
  explicit LoupeModel(QObject* parent = nullptr) : QObject(parent) {}

  LoupeStyle style = LoupeStyle::off;
  std::optional<QPointF> center;
  bool active = false;
  qreal size = 0;
};

// The state of the screen loupe. The decision prompt receives it from the interaction runtime and
// carries it unchanged; the loupe itself comes with the screen tools.
#pragma once

#include <QObject>
#include <QPointF>

class LoupeModel : public QObject {
  Q_OBJECT
 public:
  enum class Style { circle, rectangle };

  explicit LoupeModel(QObject* parent = nullptr) : QObject(parent) {}

  Style style = Style::circle;
  QPointF center;
  bool active = false;
  qreal size = 220;
};

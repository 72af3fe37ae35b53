// A colour a widget resolves each time it paints: a palette colour (it follows the appearance in
// force), a colour handed over as it is, or one read from the widget's surroundings (the chrome of
// the card it sits in). An empty one names no colour.
#pragma once

#include <QColor>
#include <functional>

#include "kit/theme.h"

class QWidget;

class PaintColor {
 public:
  using Reader = std::function<QColor(const QWidget& widget)>;

  PaintColor() = default;
  PaintColor(Theme::DynamicColor color) : read_([color](const QWidget&) { return color(); }) {}
  PaintColor(const QColor& color) : read_([color](const QWidget&) { return color; }) {}
  explicit PaintColor(Reader read) : read_(std::move(read)) {}

  explicit operator bool() const { return bool(read_); }
  // The colour now; the invalid colour for an empty one.
  QColor of(const QWidget& widget) const { return read_ ? read_(widget) : QColor(); }
  // This colour with its alpha multiplied by `opacity`.
  PaintColor faded(double opacity) const {
    return PaintColor([read = read_, opacity](const QWidget& widget) {
      return Theme::withOpacity(read(widget), opacity);
    });
  }

 private:
  Reader read_;
};

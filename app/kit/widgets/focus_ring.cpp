#include "kit/widgets/focus_ring.h"

#include <QPainter>
#include <algorithm>

#include "kit/theme.h"

namespace FocusRing {

namespace {

// A popup or another window took the focus for a while: the control's focus did not change hands.
bool onlyAway(Qt::FocusReason reason) {
  return reason == Qt::ActiveWindowFocusReason || reason == Qt::PopupFocusReason;
}

}  // namespace

void Tracker::focusIn(Qt::FocusReason reason) {
  if (onlyAway(reason)) return;
  fromKeyboard_ = reason == Qt::TabFocusReason || reason == Qt::BacktabFocusReason || reason == Qt::ShortcutFocusReason;
}

void Tracker::focusOut(Qt::FocusReason reason) {
  if (!onlyAway(reason)) fromKeyboard_ = false;
}

void paint(QPainter& painter, const QRectF& outline, qreal radius) {
  painter.save();
  painter.setOpacity(1);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(Theme::Colors::accent(), kWidth));
  // The pen's middle runs half its width inside the outline, so the whole line stays inside.
  const qreal inset = kWidth / 2;
  const QRectF line = outline.adjusted(inset, inset, -inset, -inset);
  const qreal round = std::clamp(radius - inset, qreal(0), std::min(line.width(), line.height()) / 2);
  painter.drawRoundedRect(line, round, round);
  painter.restore();
}

}  // namespace FocusRing

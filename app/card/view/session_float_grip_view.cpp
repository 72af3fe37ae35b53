#include "card/view/session_float_grip_view.h"

#include <QMouseEvent>
#include <QPainter>

#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace {

constexpr qreal kGripDotSide = 18;

}  // namespace

SessionFloatGripView::SessionFloatGripView(QWidget* parent) : QWidget(parent) {
  setFixedSize(kSide, kSide);
  setAttribute(Qt::WA_TranslucentBackground);
  setCursor(Qt::SizeFDiagCursor);
  setToolTip(localized(QStringLiteral("Session Float Resize Help")));
}

void SessionFloatGripView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QRectF dot(width() - kGripDotSide - 1, height() - kGripDotSide - 2, kGripDotSide, kGripDotSide);
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor::fromRgbF(0, 0, 0, 0.35));
  painter.drawEllipse(dot.translated(0, 1));
  painter.setBrush(Theme::Colors::accent());
  painter.drawEllipse(dot);
  painter.setPen(QPen(Theme::withOpacity(Theme::Colors::onTint(), 0.9), 1.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(dot.adjusted(0.75, 0.75, -0.75, -0.75));
}

void SessionFloatGripView::mousePressEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton && onBegin) onBegin(event->globalPosition());
}

void SessionFloatGripView::mouseDoubleClickEvent(QMouseEvent* event) {
  // The second press of a double click resets instead of starting another drag.
  event->accept();
  if (event->button() == Qt::LeftButton && onReset) onReset();
}

void SessionFloatGripView::mouseMoveEvent(QMouseEvent* event) {
  event->accept();
  if ((event->buttons() & Qt::LeftButton) && onDrag) onDrag(event->globalPosition());
}

void SessionFloatGripView::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  if (event->button() == Qt::LeftButton && onEnd) onEnd();
}

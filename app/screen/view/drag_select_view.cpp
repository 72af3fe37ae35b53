#include "screen/view/drag_select_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace {

QFont dragHintFont() {
  QFont font;
  font.setPointSizeF(13);
  return font;
}

QString dragHintText() { return localized(QStringLiteral("Drag Select Hint")); }

}  // namespace

DragSelectView::DragSelectView(double topInset, QWidget* parent) : QWidget(parent), topInset_(std::max(topInset, 0.0)) {
  setCursor(Qt::CrossCursor);
  setMouseTracking(false);
}

void DragSelectView::setStill(const QImage& still) {
  still_ = still;
  update();
}

QRectF DragSelectView::spanned(QPointF start, QPointF current) {
  return QRectF(QPointF(std::min(start.x(), current.x()), std::min(start.y(), current.y())),
                QSizeF(std::abs(current.x() - start.x()), std::abs(current.y() - start.y())));
}

std::optional<QRectF> DragSelectView::band() const {
  if (!start_ || !current_) return std::nullopt;
  return spanned(*start_, *current_);
}

QRectF DragSelectView::hintRect() const {
  const QFontMetricsF metrics(dragHintFont());
  const QSizeF box(metrics.horizontalAdvance(dragHintText()) + 32, metrics.height() + 16);
  return QRectF(QPointF((width() - box.width()) / 2, topInset_ + 12), box);
}

void DragSelectView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  if (!still_.isNull())
    painter.drawImage(QRectF(rect()), still_);
  else
    painter.fillRect(rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.fillRect(rect(), QColor(0, 0, 0, static_cast<int>(std::lround(dimming * 255))));
  painter.setRenderHint(QPainter::Antialiasing);
  if (const std::optional<QRectF> selected = band(); selected && selected->width() > 0 && selected->height() > 0) {
    painter.fillRect(*selected, QColor(255, 255, 255, static_cast<int>(std::lround(0.06 * 255))));
    painter.setPen(QPen(Theme::Colors::accent(), 1.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(selected->adjusted(0.75, 0.75, -0.75, -0.75));  // the outline inside the border
  }
  const QRectF hint = hintRect();
  painter.setPen(Qt::NoPen);
  painter.setBrush(QColor(0, 0, 0, static_cast<int>(std::lround(0.45 * 255))));
  painter.drawRoundedRect(hint, hint.height() / 2, hint.height() / 2);
  painter.setFont(dragHintFont());
  painter.setPen(QColor(255, 255, 255, static_cast<int>(std::lround(0.85 * 255))));
  painter.drawText(hint, Qt::AlignCenter, dragHintText());
}

void DragSelectView::mousePressEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  start_ = event->position();
  current_ = event->position();
  update();
}

void DragSelectView::mouseMoveEvent(QMouseEvent* event) {
  if (!start_) return;
  const QRectF before = band().value_or(QRectF());
  current_ = event->position();
  update(before.united(band().value_or(QRectF())).adjusted(-3, -3, 3, 3).toAlignedRect());
}

void DragSelectView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !start_) return;
  current_ = event->position();
  const QRectF selected = band().value_or(QRectF());
  start_.reset();
  current_.reset();
  update();
  onSelected(selected);
}

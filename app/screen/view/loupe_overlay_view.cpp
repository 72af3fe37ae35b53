#include "screen/view/loupe_overlay_view.h"

#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "kit/theme.h"
#include "screen/global_loupe_model.h"

LoupeOverlayView::LoupeOverlayView(GlobalLoupeModel* model, QWidget* parent) : QWidget(parent), model_(model) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_TranslucentBackground);
  connect(model, &GlobalLoupeModel::changed, this, qOverload<>(&QWidget::update));
}

double LoupeOverlayView::glassRadius() const {
  return model_ && model_->style() == LoupeStyle::bulge ? LoupeGlass::bulgeRadius : LoupeGlass::lensRadius;
}

QRegion LoupeOverlayView::drawnRegion() const {
  QRegion region;
  if (!model_) return region;
  if (model_->active() && model_->image()) {
    const double r = glassRadius() + 4;  // the rim's blur
    const QPointF c = model_->center();
    region += QRegion(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r).toAlignedRect(), QRegion::Ellipse);
  }
  if (model_->holdProgress() > 0) {
    const QPointF c = model_->holdCenter();
    const double r = holdRingSide / 2.0 + 4;
    region += QRegion(QRectF(c.x() - r, c.y() - r, 2 * r, 2 * r).toAlignedRect(), QRegion::Ellipse);
  }
  return region;
}

QImage LoupeOverlayView::glassImage() {
  if (!model_ || !model_->active() || !model_->image()) return {};
  if (model_->style() == LoupeStyle::bulge) return glass_.bulge(*model_->image(), model_->scale(), model_->center());
  return glass_.lens(*model_->image(), model_->scale(), model_->center());
}

void LoupeOverlayView::paintEvent(QPaintEvent*) {
  if (!model_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const QImage glass = glassImage();
  if (!glass.isNull()) {
    const double r = glassRadius();
    painter.drawImage(QPointF(model_->center().x() - r, model_->center().y() - r), glass);
    paintRim(painter);
  }
  if (model_->holdProgress() > 0) paintHoldRing(painter);
}

void LoupeOverlayView::paintRim(QPainter& painter) const {
  const double r = glassRadius();
  const QPointF c = model_->center();
  // Shadow, the accent's soft ring, then the fine white line, each stroked inside the edge.
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(0, 0, 0, 90), 6));
  painter.drawEllipse(c, r - 3, r - 3);
  painter.setPen(QPen(Theme::withOpacity(Theme::Colors::accent(), 0.55), 5));
  painter.drawEllipse(c, r - 2.5, r - 2.5);
  painter.setPen(QPen(Theme::withOpacity(QColor(Qt::white), 0.65), 1.5));
  painter.drawEllipse(c, r - 0.75, r - 0.75);
}

void LoupeOverlayView::paintHoldRing(QPainter& painter) const {
  const QPointF c = model_->holdCenter();
  const double r = holdRingSide / 2.0 - 2.5;
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(QColor(0, 0, 0, 115), 7));
  painter.drawEllipse(c, r, r);
  painter.setPen(QPen(Theme::withOpacity(QColor(Qt::white), 0.28), 5));
  painter.drawEllipse(c, r, r);
  painter.setPen(QPen(Theme::Colors::accent(), 5, Qt::SolidLine, Qt::RoundCap));
  const QRectF box(c.x() - r, c.y() - r, 2 * r, 2 * r);
  const double progress = std::min(1.0, model_->holdProgress());
  painter.drawArc(box, 90 * 16, -static_cast<int>(std::lround(progress * 360 * 16)));
  // A magnifying glass with a plus, white.
  painter.setPen(QPen(Qt::white, 2.5, Qt::SolidLine, Qt::RoundCap));
  const QPointF lensCentre = c + QPointF(-2, -2);
  painter.drawEllipse(lensCentre, 7, 7);
  painter.drawLine(lensCentre + QPointF(5, 5), lensCentre + QPointF(10, 10));
  painter.drawLine(lensCentre + QPointF(-3.5, 0), lensCentre + QPointF(3.5, 0));
  painter.drawLine(lensCentre + QPointF(0, -3.5), lensCentre + QPointF(0, 3.5));
}

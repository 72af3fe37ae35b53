#include "screen/view/pointer_overlay_view.h"

#include <QPainter>
#include <cmath>

#include "platform/x11/compositor_watch.h"
#include "kit/widgets/floating_panel.h"
#include "screen/pointer_model.h"

PointerOverlayView::PointerOverlayView(PointerModel& model, QWidget* parent) : QWidget(parent), model_(model) {
  FloatingPanel::configureClickThrough(this);
  setWindowTitle(QStringLiteral("ambrel pointer ring"));
  connect(&model_, &PointerModel::changed, this, &PointerOverlayView::modelChanged);
  modelChanged();
}

void PointerOverlayView::modelChanged() {
  if (!CompositorWatch::shared().isActive()) {
    // Only the ring's square is part of the window; with no ring a single corner pixel stays.
    const QPoint centre = model_.ringShown() ? model_.point()->toPoint() : QPoint(-kShapeSide, -kShapeSide);
    const QRect square(centre.x() - kShapeSide / 2, centre.y() - kShapeSide / 2, kShapeSide, kShapeSide);
    setMask(model_.ringShown() ? QRegion(square) : QRegion(0, 0, 1, 1));
  } else {
    clearMask();
  }
  update();
}

void PointerOverlayView::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.fillRect(rect(), Qt::transparent);
  p.setCompositionMode(QPainter::CompositionMode_SourceOver);
  if (!model_.ringShown()) return;
  p.setRenderHint(QPainter::Antialiasing);
  const QPointF at = *model_.point();
  const QColor green(52, 199, 89);
  auto circle = [&](double diameter) {
    return QRectF(at.x() - diameter / 2, at.y() - diameter / 2, diameter, diameter);
  };
  p.setBrush(Qt::NoBrush);
  if (model_.clicking()) {
    p.setPen(QPen(green, 4));
    p.drawEllipse(circle(30));
  } else {
    QColor white(Qt::white);
    white.setAlphaF(0.92f);
    p.setPen(QPen(white, 3));
    p.drawEllipse(circle(42));
    p.setPen(QPen(green, 4, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(circle(42), 90 * 16, -static_cast<int>(std::lround(model_.clickProgress() * 360 * 16)));
  }
  QColor dot(Qt::white);
  dot.setAlphaF(0.85f);
  p.setPen(Qt::NoPen);
  p.setBrush(dot);
  p.drawEllipse(circle(5));
}

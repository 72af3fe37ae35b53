#include "kit/widgets/panel_slide_in.h"

#include <QPropertyAnimation>
#include <QWidget>

#include "kit/widgets/floating_panel.h"

namespace PanelSlideIn {

QPropertyAnimation* start(QWidget* panel, QWidget* content, const QRect& target, int ms, QObject* context,
                          std::function<void()> finished) {
  const QRect from = startFrame(target);
  panel->setGeometry(from);
  if (content) content->setGeometry(QRect(QPoint(0, 0), target.size()));
  panel->setWindowOpacity(0);
  FloatingPanel::orderFront(panel);
  auto* move = new QPropertyAnimation(panel, "geometry", panel);
  move->setDuration(ms);
  move->setEasingCurve(QEasingCurve::OutCubic);
  move->setStartValue(from);
  move->setEndValue(target);
  auto* fade = new QPropertyAnimation(panel, "windowOpacity", panel);
  fade->setDuration(ms);
  fade->setEasingCurve(QEasingCurve::OutCubic);
  fade->setStartValue(0.0);
  fade->setEndValue(1.0);
  QObject::connect(move, &QPropertyAnimation::finished, context, std::move(finished));
  move->start(QAbstractAnimation::DeleteWhenStopped);
  fade->start(QAbstractAnimation::DeleteWhenStopped);
  return move;
}

}  // namespace PanelSlideIn

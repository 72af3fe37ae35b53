#include "kit/widgets/superficie_de_clique.h"

#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>

#include "kit/widgets/navigator/navigator_pointer_modifier.h"

SuperficieDeClique::SuperficieDeClique(QWidget* label, qreal raio, Theme::DynamicColor realce, QWidget* parent)
    : QWidget(parent), raio_(raio), realce_(realce) {
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(4, 3, 4, 3);
  layout->addWidget(label);
  // Clicks on the label's transparent parts reach the surface too.
  label->setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_Hover);
  navigatorPointer(this);
}

void SuperficieDeClique::paintEvent(QPaintEvent*) {
  if (!hover_) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  QPainterPath path;
  path.addRoundedRect(QRectF(rect()), raio_, raio_);
  painter.fillPath(path, realce_());
}

void SuperficieDeClique::enterEvent(QEnterEvent*) {
  hover_ = true;
  update();
}

void SuperficieDeClique::leaveEvent(QEvent*) {
  hover_ = false;
  pressed_ = false;
  update();
}

void SuperficieDeClique::mousePressEvent(QMouseEvent* event) {
  pressed_ = event->button() == Qt::LeftButton;
}

void SuperficieDeClique::mouseReleaseEvent(QMouseEvent* event) {
  const bool inside = rect().contains(event->position().toPoint());
  if (!pressed_ || event->button() != Qt::LeftButton || !inside) return;
  pressed_ = false;
  if (onClick) onClick();
  Q_EMIT clicked();
}

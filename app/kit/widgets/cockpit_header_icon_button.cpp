#include "kit/widgets/cockpit_header_icon_button.h"

#include <QMouseEvent>
#include <QPainter>

#include "kit/widgets/symbols.h"
#include "kit/theme.h"

CockpitHeaderIconButton::CockpitHeaderIconButton(QString systemName, std::optional<QString> activeSystemName,
                                                 bool hasToggle, QWidget* parent)
    : QWidget(parent),
      systemName_(std::move(systemName)),
      activeSystemName_(std::move(activeSystemName)),
      hasToggle_(hasToggle) {
  setFixedSize(22, 22);
}

void CockpitHeaderIconButton::setActive(bool active) {
  if (active == isActive_) return;
  isActive_ = active;
  update();
}

QString CockpitHeaderIconButton::shownSymbol() const {
  return isActive_ && activeSystemName_ ? *activeSystemName_ : systemName_;
}

void CockpitHeaderIconButton::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  const bool lit = isActive_ && hasToggle_;
  // A button whose target is not built yet waits dimmed.
  if (!isEnabled()) painter.setOpacity(0.45);
  painter.setPen(Qt::NoPen);
  painter.setBrush(lit ? Theme::Colors::accent() : Theme::Colors::rowFill());
  painter.drawRoundedRect(QRectF(rect()), 6, 6);
  // A symbol at font size 11 fills about an 11-point square.
  const QRectF symbol(QPointF(5.5, 5.5), QSizeF(11, 11));
  Symbols::paint(painter, shownSymbol(), symbol, lit ? QColor(Qt::white) : Theme::Colors::textSecondary());
}

void CockpitHeaderIconButton::mousePressEvent(QMouseEvent* event) { pressed_ = event->button() == Qt::LeftButton; }

void CockpitHeaderIconButton::mouseReleaseEvent(QMouseEvent* event) {
  const bool clicked = pressed_ && rect().contains(event->position().toPoint());
  pressed_ = false;
  if (clicked && action) action();
}

#include "cockpit/view/cockpit_option_scroll_overlay.h"

#include <QFontMetricsF>
#include <algorithm>
#include <QMouseEvent>
#include <QPainter>
#include <QWheelEvent>

#include "kit/widgets/symbols.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"

namespace {
constexpr qreal kChevronSize = 22;
constexpr qreal kOverlayTextSize = 13;
constexpr qreal kOverlaySpacing = 8;
constexpr qreal kOverlayPadding = 16;
constexpr qreal kOverlayRadius = 8;

QColor withAlpha(QColor color, qreal alpha) {
  color.setAlphaF(float(alpha));
  return color;
}
}  // namespace

CockpitOptionScrollOverlay::CockpitOptionScrollOverlay(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("optionScrollOverlay"));
  hide();
  fade_.setDuration(kFadeMs);
  fade_.setEasingCurve(QEasingCurve::OutCubic);
  connect(&fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    opacity_ = value.toReal();
    update();
  });
  connect(&fade_, &QVariantAnimation::finished, this, [this] {
    if (!wanted_) hide();
  });
}

void CockpitOptionScrollOverlay::setWanted(bool wanted) {
  if (wanted == wanted_) return;
  wanted_ = wanted;
  fade_.stop();
  if (wanted) {
    raise();
    show();
  }
  // Without a window on screen there is nothing to fade: the end state at once.
  if (!window()->isVisible()) {
    opacity_ = wanted ? 1 : 0;
    setVisible(wanted);
    return;
  }
  fade_.setStartValue(opacity_);
  fade_.setEndValue(wanted ? 1.0 : 0.0);
  fade_.start();
}

void CockpitOptionScrollOverlay::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(opacity_);
  painter.fillRect(rect(), withAlpha(Qt::black, kVeilOpacity));
  const QFont font = DisplayFonts::system(kOverlayTextSize, QFont::DemiBold);
  const QString text = localized(QStringLiteral("Cockpit Option Scroll"));
  const QFontMetricsF metrics(font);
  const qreal contentWidth = std::max(metrics.horizontalAdvance(text), kChevronSize);
  const qreal contentHeight = kChevronSize * 2 + metrics.height() + kOverlaySpacing * 2;
  const QRectF box(QPointF(0, 0), QSizeF(contentWidth + kOverlayPadding * 2, contentHeight + kOverlayPadding * 2));
  const QRectF placed = box.translated(QRectF(rect()).center() - box.center());
  painter.setPen(Qt::NoPen);
  painter.setBrush(withAlpha(Qt::black, kBoxOpacity));
  painter.drawRoundedRect(placed, kOverlayRadius, kOverlayRadius);
  const QColor content = withAlpha(Qt::white, kContentOpacity);
  qreal y = placed.top() + kOverlayPadding;
  const qreal centreX = placed.center().x();
  Symbols::paint(painter, QStringLiteral("chevron.up"),
                 QRectF(centreX - kChevronSize / 2, y, kChevronSize, kChevronSize), content);
  y += kChevronSize + kOverlaySpacing;
  painter.setFont(font);
  painter.setPen(content);
  painter.drawText(QRectF(placed.left(), y, placed.width(), metrics.height()), Qt::AlignCenter, text);
  y += metrics.height() + kOverlaySpacing;
  Symbols::paint(painter, QStringLiteral("chevron.down"),
                 QRectF(centreX - kChevronSize / 2, y, kChevronSize, kChevronSize), content);
}

// Clicks end here: the cards under the veil get none while it shows.
void CockpitOptionScrollOverlay::mousePressEvent(QMouseEvent* event) { event->accept(); }
void CockpitOptionScrollOverlay::mouseReleaseEvent(QMouseEvent* event) { event->accept(); }
void CockpitOptionScrollOverlay::mouseDoubleClickEvent(QMouseEvent* event) { event->accept(); }

void CockpitOptionScrollOverlay::wheelEvent(QWheelEvent* event) {
  if (onWheel) onWheel(event);
  event->accept();
}

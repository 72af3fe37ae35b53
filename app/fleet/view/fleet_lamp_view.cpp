#include "fleet/view/fleet_lamp_view.h"

#include <QPainter>

#include "fleet/fleet_texts.h"
#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "kit/widgets/plain_tooltip.h"

FleetLampView::FleetLampView(std::optional<FleetState> state, int count, QWidget* parent)
    : FleetClickable(parent), state_(state) {
  setFixedSize(kSide, kSide);
  if (state_ == FleetState::esperando) {
    pulse_ = new QVariantAnimation(this);
    pulse_->setStartValue(0.0);
    pulse_->setEndValue(1.0);
    pulse_->setDuration(1500);
    pulse_->setEasingCurve(QEasingCurve::InOutQuad);
    pulse_->setLoopCount(-1);
    // Out and back: the curve's second half runs the ring back in.
    pulse_->setKeyValueAt(0.5, 1.0);
    pulse_->setEndValue(0.0);
    pulse_->setDuration(3000);
    connect(pulse_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
      pulsando_ = value.toDouble();
      repaintRing();
    });
  }
  setCount(count);
}

void FleetLampView::setCount(int count) {
  if (count == count_ && !toolTip().isEmpty()) return;
  count_ = count;
  setToolTip(PlainTooltip::of(state_ ? FleetTexts::lampHelp(*state_, count) : FleetTexts::alertLampHelp(count)));
  update();
}

void FleetLampView::showEvent(QShowEvent* event) {
  if (pulse_ && pulse_->state() == QAbstractAnimation::Paused) pulse_->resume();
  if (pulse_ && pulse_->state() == QAbstractAnimation::Stopped) pulse_->start();
  FleetClickable::showEvent(event);
}

// A hidden lamp (or a hidden panel) costs no animation ticks.
void FleetLampView::hideEvent(QHideEvent* event) {
  if (pulse_ && pulse_->state() == QAbstractAnimation::Running) pulse_->pause();
  FleetClickable::hideEvent(event);
}

void FleetLampView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  paintDisc(painter);
}

void FleetLampView::paintDisc(QPainter& painter) const {
  const QRectF disc = QRectF(rect()).adjusted(1, 1, -1, -1);
  QColor fill = Theme::Colors::accent();
  QColor ink = Theme::Colors::onTint();
  if (state_ == FleetState::esperando) fill = Theme::Colors::cancel();
  if (state_ == FleetState::trabalhando) {
    fill = Theme::Colors::liveGreen();
    ink = Qt::white;
  }
  painter.setPen(Qt::NoPen);
  if (state_ == FleetState::repouso) {
    ink = Theme::Colors::textTertiary();
    painter.setPen(QPen(Theme::withOpacity(Theme::Colors::textTertiary(), 0.55), 1.5));
    fill = Qt::transparent;
  }
  painter.setBrush(fill);
  painter.drawEllipse(disc.adjusted(0.75, 0.75, -0.75, -0.75));
  painter.setFont(DisplayFonts::tabularDigits(DisplayFonts::serifBold(12.5)));
  painter.setPen(ink);
  painter.drawText(rect(), Qt::AlignCenter, QString::number(count_));
}

namespace {

constexpr double kRingReach = 3.5;   // the ring's outer edge lies this far outside the disc's frame
constexpr double kRingStroke = 2;
constexpr double kRingSwell = 0.32;  // the scale gained at the top of the pulse

}  // namespace

// The ring's outer edge is a 33-point circle about the lamp's centre; it swells by a third as it
// fades, its stroke with it.
void FleetLampView::paintPulseRing(QPainter& painter) const {
  if (!pulse_ || isHidden()) return;
  const double scale = 1.0 + kRingSwell * pulsando_;
  const double opacity = 0.44 + (0.05 - 0.44) * pulsando_;
  const double radius = (kSide / 2.0 + kRingReach - kRingStroke / 2) * scale;
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(QPen(Theme::withOpacity(Theme::Colors::cancel(), opacity), kRingStroke * scale));
  painter.setBrush(Qt::NoBrush);
  painter.drawEllipse(QRectF(geometry()).center(), radius, radius);
  painter.restore();
}

QRect FleetLampView::pulseRingBounds() const {
  const double outer = (kSide / 2.0 + kRingReach) * (1.0 + kRingSwell) + 1;
  const QPointF c = QRectF(geometry()).center();
  return QRectF(c.x() - outer, c.y() - outer, 2 * outer, 2 * outer).toAlignedRect();
}

void FleetLampView::repaintRing() {
  if (parentWidget()) parentWidget()->update(pulseRingBounds());
}

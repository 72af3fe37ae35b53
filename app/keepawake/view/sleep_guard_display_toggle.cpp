#include "keepawake/view/sleep_guard_display_toggle.h"

#include <QFontMetricsF>
#include <QMouseEvent>
#include <QPainter>
#include <cmath>

#include "kit/widgets/symbols.h"
#include "keepawake/power_hold_coordinator.h"
#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"

namespace {

QFont displayToggleFont() { return DisplayFonts::system(8, QFont::Medium); }

}  // namespace

SleepGuardDisplayToggle::SleepGuardDisplayToggle(PowerHoldCoordinator& powerHold, QWidget* parent)
    : QWidget(parent), powerHold_(powerHold) {
  setAccessibleName(localized(QStringLiteral("Sleep Guard Sun Title")));
  refresh();
}

QSize SleepGuardDisplayToggle::sizeHint() const {
  const double text = QFontMetricsF(displayToggleFont()).horizontalAdvance(localized(QStringLiteral("Sleep Guard Display Label")));
  return {static_cast<int>(std::ceil(6 + 9 + 2 + text + 6)), 22};
}

void SleepGuardDisplayToggle::refresh() {
  const bool active = powerHold_.isKeepingAwake();
  setEnabled(active);
  setToolTip(localized(active ? QStringLiteral("Sleep Guard Sun Help") : QStringLiteral("Sleep Guard Sun Disabled Help")));
  setFixedSize(sizeHint());
  update();
}

QString SleepGuardDisplayToggle::shownSymbol() const {
  return powerHold_.keepDisplayAwake() ? QStringLiteral("sun.max.fill") : QStringLiteral("sun.min");
}

void SleepGuardDisplayToggle::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setOpacity(drawnOpacity());
  const bool active = powerHold_.isKeepingAwake();
  const bool lit = active && powerHold_.keepDisplayAwake();
  painter.setPen(Qt::NoPen);
  painter.setBrush(lit ? Theme::Colors::accent() : Theme::Colors::rowFill());
  painter.drawRoundedRect(QRectF(rect()), 6, 6);
  const QColor foreground = !active ? Theme::Colors::textTertiary() : lit ? QColor(Qt::white) : Theme::Colors::textSecondary();
  Symbols::paint(painter, shownSymbol(), QRectF(6, (height() - 9) / 2.0, 9, 9), foreground);
  painter.setFont(displayToggleFont());
  painter.setPen(foreground);
  painter.drawText(QRectF(17, 0, width() - 17 - 6, height()), Qt::AlignLeft | Qt::AlignVCenter,
                   localized(QStringLiteral("Sleep Guard Display Label")));
}

void SleepGuardDisplayToggle::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint())) return;
  powerHold_.setKeepDisplayAwake(!powerHold_.keepDisplayAwake());
}

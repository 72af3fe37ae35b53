#include "fleet/view/alert_row_view.h"

#include <QPainter>

#include "fleet/view/fleet_paint.h"
#include "kit/display_fonts.h"
#include "kit/duration_format.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"

AlertRowView::AlertRowView(const AlertEvent& event, const QDateTime& now, QWidget* parent)
    : FleetClickable(parent), event_(event), now_(now) {
  setFixedHeight(kHeight);
  setMinimumWidth(120);
}

void AlertRowView::setEvent(const AlertEvent& event, const QDateTime& now) {
  if (event == event_ && now == now_) return;
  event_ = event;
  now_ = now;
  update();
}

QString AlertRowView::symbol() const {
  return event_.kind == AlertKind::fileConflict ? QStringLiteral("exclamationmark.triangle.fill") : QStringLiteral("bell.fill");
}

QString AlertRowView::ageText() const { return DurationFormat::compact(double(event_.at.secsTo(now_))); }

void AlertRowView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF whole = rect();
  if (hovered()) FleetPaint::rowBackground(painter, whole, true, false);
  const QRectF inner = whole.adjusted(3, 2, -3, -2);
  Symbols::paint(painter, symbol(), QRectF(inner.left() + 1, inner.center().y() - 5, 10, 10), Theme::Colors::textTertiary());
  const QFont ageFont = DisplayFonts::monospaced(9);
  const QString age = ageText();
  const qreal ageWidth = FleetPaint::textWidth(age, ageFont) + 1;
  FleetPaint::oneLine(painter, QRectF(inner.right() - ageWidth, inner.top(), ageWidth, inner.height()), age, ageFont,
                      Theme::Colors::textTertiary(), Qt::AlignRight | Qt::AlignVCenter);
  FleetPaint::oneLine(painter, QRectF(inner.left() + 18, inner.top(), std::max<qreal>(0, inner.width() - 18 - ageWidth - 4), inner.height()),
                      event_.message, DisplayFonts::system(10), Theme::Colors::textSecondary());
}

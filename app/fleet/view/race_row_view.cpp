#include "fleet/view/race_row_view.h"

#include <QPainter>
#include <cmath>

#include "fleet/fleet_texts.h"
#include "fleet/view/fleet_paint.h"
#include "kit/display_fonts.h"
#include "kit/theme.h"
#include "kit/widgets/session_program_icon.h"
#include "usage/usage_palette.h"
#include "kit/widgets/plain_tooltip.h"

RaceRowView::RaceRowView(const RaceStanding& standing, bool selected, const QDateTime& now, QWidget* parent)
    : FleetClickable(parent), standing_(standing), selected_(selected), now_(now) {
  setFixedHeight(kHeight);
  setMinimumWidth(120);
  shownBar_ = barWidth(standing.fraction);
  glide_ = new QVariantAnimation(this);
  glide_->setDuration(450);
  glide_->setEasingCurve(QEasingCurve::InOutQuad);
  connect(glide_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    shownBar_ = value.toDouble();
    update();
  });
  setToolTip(PlainTooltip::of(FleetTexts::raceHelp(standing_)));
}

double RaceRowView::barWidth(double fraction, double track) {
  const double width = track * fraction;
  return std::isnan(width) || width < 0 ? 0 : width;
}

void RaceRowView::setStanding(const RaceStanding& standing, bool selected, const QDateTime& now) {
  if (standing == standing_ && selected == selected_ && now == now_) return;
  const double target = barWidth(standing.fraction);
  if (target != barWidth(standing_.fraction)) {
    glide_->stop();
    glide_->setStartValue(shownBar_);
    glide_->setEndValue(target);
    glide_->start();
  }
  const bool retip = standing.row.name != standing_.row.name || standing.tokens != standing_.tokens;
  standing_ = standing;
  selected_ = selected;
  now_ = now;
  if (retip) setToolTip(PlainTooltip::of(FleetTexts::raceHelp(standing_)));
  update();
}

void RaceRowView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF whole = rect();
  FleetPaint::rowBackground(painter, whole, hovered(), false);
  if (shownBar_ > 0) {
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withOpacity(UsagePalette::magnitude()(), 0.26));
    painter.drawRoundedRect(QRectF(0, 0, std::min(shownBar_, whole.width()), whole.height()), 8, 8);
    painter.restore();
  }
  FleetPaint::rowBackground(painter, whole, false, selected_);
  FleetPaint::groupBar(painter, whole, FleetTexts::groupColor(standing_.row));
  paintLines(painter, whole.adjusted(6, 4, -6, -4));
}

void RaceRowView::paintLines(QPainter& painter, const QRectF& inner) {
  const FleetRow& row = standing_.row;
  const QRectF line(inner.left(), inner.top(), inner.width(), 16);
  const qreal mid = line.center().y();
  qreal x = line.left();
  FleetPaint::stateMark(painter, QRectF(x, mid - 5.5, 11, 11), row.state);
  x += 17;
  SessionProgramIcon::paint(painter, QRectF(x, mid - 5.5, 11, 11), !row.harness);
  x += 17;
  const QFont totalFont = DisplayFonts::tabularDigits(DisplayFonts::monospaced(10));
  const QString total = FleetTexts::tokensText(standing_);
  const qreal totalWidth = FleetPaint::textWidth(total, totalFont) + 1;
  FleetPaint::oneLine(painter, QRectF(line.right() - totalWidth, line.top(), totalWidth, line.height()), total, totalFont,
                      standing_.tokens ? Theme::Colors::textSecondary() : Theme::Colors::textTertiary(),
                      Qt::AlignRight | Qt::AlignVCenter);
  const qreal right = line.right() - totalWidth - 4;
  const QFont nameFont = DisplayFonts::serifSemibold(12);
  const qreal nameWidth = std::min(std::max<qreal>(0, right - x), FleetPaint::textWidth(row.name, nameFont) + 1);
  FleetPaint::oneLine(painter, QRectF(x, line.top(), nameWidth, line.height()), row.name, nameFont, Theme::Colors::textPrimary());
  x += nameWidth + 6;
  FleetPaint::oneLine(painter, QRectF(x, line.top(), std::max<qreal>(0, right - x), line.height()), row.project,
                      DisplayFonts::system(9), Theme::Colors::textTertiary());
  FleetPaint::oneLine(painter, QRectF(inner.left() + 34, inner.top() + 18, inner.width() - 34, 11),
                      FleetTexts::raceLine(standing_, now_), DisplayFonts::tabularDigits(DisplayFonts::monospaced(9)),
                      Theme::Colors::textTertiary());
}

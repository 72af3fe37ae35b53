#include "fleet/view/fleet_row_view.h"

#include <QPainter>

#include "card/view/cache_bar_view.h"
#include "fleet/fleet_texts.h"
#include "fleet/view/fleet_paint.h"
#include "kit/display_fonts.h"
#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"
#include "kit/widgets/session_program_icon.h"
#include "kit/widgets/plain_tooltip.h"

namespace {

constexpr qreal kFleetRowPadX = 6;
constexpr qreal kFleetRowPadY = 4;
constexpr QSize kFleetCacheBar{36, 4};

CacheBarExplainer::Inputs fleetRowCacheInputs(const FleetRow& row) {
  CacheBarExplainer::Inputs inputs;
  inputs.armedAt = row.cacheBarArmedAt;
  inputs.ttl = row.cacheBarTTL;
  return inputs;
}

}  // namespace

FleetRowView::FleetRowView(const FleetRow& row, bool selected, QWidget* parent)
    : FleetClickable(parent), row_(row), selected_(selected) {
  setFixedHeight(kHeight);
  setMinimumWidth(120);
  syncCacheBar();
  setToolTip(PlainTooltip::of(FleetTexts::rowHelp(row_.name, selected_)));
}

void FleetRowView::setRow(const FleetRow& row, bool selected) {
  if (takeRow(row, selected)) update();
}

bool FleetRowView::takeRow(const FleetRow& row, bool selected) {
  if (row == row_ && selected == selected_) return false;
  const bool retip = row.name != row_.name || selected != selected_;
  row_ = row;
  selected_ = selected;
  syncCacheBar();
  if (retip) setToolTip(PlainTooltip::of(FleetTexts::rowHelp(row_.name, selected_)));
  return true;
}

void FleetRowView::syncCacheBar() {
  if (!row_.harness) {
    delete cacheBar_;
    cacheBar_ = nullptr;
    return;
  }
  if (!cacheBar_) {
    cacheBar_ = new CacheBarView(fleetRowCacheInputs(row_), kFleetCacheBar, Theme::Colors::hairline(), Theme::Colors::alarm(), this);
    placeCacheBar();
    cacheBar_->show();
  } else if (cacheBar_->inputs() != fleetRowCacheInputs(row_)) {
    cacheBar_->setInputs(fleetRowCacheInputs(row_));
  }
}

void FleetRowView::resizeEvent(QResizeEvent* event) {
  placeCacheBar();
  FleetClickable::resizeEvent(event);
}

void FleetRowView::placeCacheBar() {
  if (!cacheBar_) return;
  cacheBar_->move(width() - int(kFleetRowPadX) - kFleetCacheBar.width(), int(kFleetRowPadY) + 7);
}

void FleetRowView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QRectF whole = rect();
  FleetPaint::rowBackground(painter, whole, hovered(), selected_);
  FleetPaint::groupBar(painter, whole, FleetTexts::groupColor(row_));
  const QRectF inner = whole.adjusted(kFleetRowPadX, kFleetRowPadY, -kFleetRowPadX, -kFleetRowPadY);
  paintFirstLine(painter, QRectF(inner.left(), inner.top(), inner.width(), 18));
  paintSecondLine(painter, QRectF(inner.left() + 36, inner.top() + 21, inner.width() - 36, 11));
}

void FleetRowView::paintFirstLine(QPainter& painter, const QRectF& line) {
  qreal x = line.left();
  const qreal mid = line.center().y();
  FleetPaint::stateMark(painter, QRectF(x, mid - 6.5, 13, 13), row_.state);
  x += 13 + 6;
  SessionProgramIcon::paint(painter, QRectF(x, mid - 5.5, 11, 11), !row_.harness);
  x += 11 + 6;
  qreal right = line.right();
  if (row_.harness) right -= kFleetCacheBar.width() + 6;
  if (row_.elapsed) {
    const bool waiting = row_.state == FleetState::esperando;
    QFont font = DisplayFonts::tabularDigits(DisplayFonts::monospaced(10, waiting ? QFont::DemiBold : QFont::Normal));
    const QString text = DurationFormat::compact(*row_.elapsed);
    const qreal w = FleetPaint::textWidth(text, font) + 1;
    FleetPaint::oneLine(painter, QRectF(right - w, line.top(), w, line.height()), text, font,
                        waiting ? Theme::Colors::cancel() : Theme::Colors::textTertiary(), Qt::AlignRight | Qt::AlignVCenter);
    right -= w + 6;
  }
  const qreal room = std::max<qreal>(0, right - 4 - x);
  const QFont nameFont = DisplayFonts::serifSemibold(12.5);
  const qreal nameWidth = std::min(room, FleetPaint::textWidth(row_.name, nameFont) + 1);
  FleetPaint::oneLine(painter, QRectF(x, line.top(), nameWidth, line.height()), row_.name, nameFont, Theme::Colors::textPrimary());
  x += nameWidth + 6;
  FleetPaint::oneLine(painter, QRectF(x, line.top(), std::max<qreal>(0, right - 4 - x), line.height()), row_.project,
                      DisplayFonts::system(10), Theme::Colors::textTertiary());
}

void FleetRowView::paintSecondLine(QPainter& painter, const QRectF& line) {
  if (row_.state == FleetState::esperando) {
    const bool ours = FleetTexts::heldByPanel(row_);
    const QColor tint = ours ? QColor(Theme::Colors::cancel()) : QColor(Theme::Colors::textTertiary());
    Symbols::paint(painter, ours ? QStringLiteral("hand.raised.fill") : QStringLiteral("terminal"),
                   QRectF(line.left(), line.top(), 11, 11), tint);
    FleetPaint::oneLine(painter, line.adjusted(16, 0, 0, 0), FleetTexts::waitText(row_), DisplayFonts::monospaced(9.5),
                        ours ? QColor(Theme::Colors::cancel()) : QColor(Theme::Colors::textSecondary()));
  } else if (row_.totals) {
    FleetPaint::bandBar(painter, QRectF(line.left(), line.center().y() - 2.5, line.width(), 5), row_.totals->working,
                        row_.totals->awaitingHuman, row_.totals->idle);
  } else {
    FleetPaint::oneLine(painter, line, QStringLiteral("—  ") + localized(QStringLiteral("Fleet No Tracking")),
                        DisplayFonts::system(9.5), Theme::Colors::textTertiary());
  }
}

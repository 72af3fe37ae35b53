#include "report/view/report_timeline_bar_view.h"

#include <QDateTime>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "report/report_timeline_bar.h"
#include "report/view/report_view_style.h"

namespace {

constexpr double kTimelineLongDeadTime = 21600;  // 6 h

// Lines 1 px wide from (x, bottom) to (x + rise, top), every `step` from `rect.left() − rise`.
void hatchTimeline(QPainter& painter, const QRectF& rect, qreal rise, qreal step) {
  painter.save();
  painter.setClipRect(rect, Qt::IntersectClip);
  painter.setPen(QPen(Theme::Colors::hairline(), 1));
  for (qreal x = rect.left() - rise; x < rect.right(); x += step)
    painter.drawLine(QPointF(x, rect.bottom()), QPointF(x + rise, rect.top()));
  painter.restore();
}

void paintTimelineBand(QPainter& painter, ReportBand band, const QRectF& rect) {
  switch (band) {
    case ReportBand::working: painter.fillRect(rect, Theme::Colors::allow()); break;
    case ReportBand::awaitingHuman: painter.fillRect(rect, Theme::withOpacity(Theme::Colors::cancel(), 0.75)); break;
    case ReportBand::idle: painter.fillRect(rect, Theme::Colors::rowFill()); break;
    case ReportBand::unobserved:
      painter.fillRect(rect, Theme::Colors::rowFill());
      hatchTimeline(painter, rect, rect.height(), 5);
      break;
  }
}

void paintTimelineBands(QPainter& painter, const ReportDay& day, qreal width, qreal height) {
  const int count = std::max(1, int(std::round(width)));
  const QList<std::optional<ReportBand>> columns = ReportTimelineBar::columns(day.segments, day.span(), count);
  const qreal columnWidth = width / count;
  painter.fillRect(QRectF(0, 0, width, height), Theme::Colors::rowFill());
  for (int first = 0; first < columns.size();) {
    int end = first + 1;
    while (end < columns.size() && columns[end] && columns[end] == columns[first]) ++end;
    if (columns[first]) paintTimelineBand(painter, *columns[first], QRectF(first * columnWidth, 0, (end - first) * columnWidth, height));
    first = end;
  }
}

void paintTimelineStrips(QPainter& painter, const ReportDay& day, qreal width, qreal height) {
  const auto x = [&](double moment) { return ReportTimelineBar::position(moment, day.span(), width); };
  for (const DateInterval& open : day.cockpit) {
    const qreal x0 = x(open.start), x1 = x(open.end);
    if (x1 > x0) painter.fillRect(QRectF(x0, height + 2, std::max(x1 - x0, 1.0), 3), Theme::withOpacity(Theme::Colors::always(), 0.55));
  }
  for (const WindowDeadTime& window : day.deadTimeWindows) {
    const qreal x0 = x(window.resetsAt), x1 = x(window.resumedAt.value_or(day.box.end));
    if (!(x1 > x0)) continue;
    const QRectF strip(x0, height + 7, std::max(x1 - x0, 1.0), 3);
    if (window.anchoredBySystem) painter.fillRect(strip, Theme::withOpacity(Theme::Colors::always(), 0.6));
    else if (window.resumedAt && *window.resumedAt - window.resetsAt <= kTimelineLongDeadTime)
      painter.fillRect(strip, Theme::withOpacity(Theme::Colors::cancel(), 0.6));
    else hatchTimeline(painter, strip, 3, 4);
  }
}

}  // namespace

void ReportTimelineBarView::paintBandKey(QPainter& painter, const QRectF& rect, ReportBand band) {
  painter.save();
  painter.setClipRect(rect);
  painter.fillRect(rect, Theme::Colors::rowFill());
  paintTimelineBand(painter, band, rect);
  painter.restore();
  painter.save();
  painter.setPen(QPen(Theme::Colors::hairline(), 1));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(rect.adjusted(0.5, 0.5, -0.5, -0.5));
  painter.restore();
}

ReportTimelineBarView::ReportTimelineBarView(const ReportDay& day, qreal height, const ReportCalendar& calendar,
                                             QWidget* parent, const Clock& clock)
    : QWidget(parent), day_(day), height_(height) {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setAccessibleName(accessibilityText(day));
  const QList<double> ticks = ReportTimelineBar::hourTicks(day.span(), calendar);
  for (int i = 0; i < ticks.size(); ++i) {
    const bool labelled = ReportTimelineBar::labelled(i, ticks[i], calendar);
    if (!labelled) {
      ticks_.append({ticks[i], QString()});
      continue;
    }
    ticks_.append({ticks[i], clock ? clock(ticks[i])
                                   : DurationFormat::clock(QDateTime::fromMSecsSinceEpoch(qint64(ticks[i] * 1000), calendar.zone))});
  }
}

void ReportTimelineBarView::paintCanvas(QPainter& painter, const ReportDay& day, qreal width, qreal height) {
  paintTimelineBands(painter, day, width, height);
  if (!(day.box.duration() > 0)) return;
  paintTimelineStrips(painter, day, width, height);
}

QString ReportTimelineBarView::accessibilityText(const ReportDay& day) {
  QString text = localizedFormat(QStringLiteral("Report Timeline Accessibility"),
                                 {DurationFormat::compact(day.total(ReportBand::working)),
                                  DurationFormat::compact(day.total(ReportBand::awaitingHuman)),
                                  DurationFormat::compact(day.total(ReportBand::idle))});
  if (!day.deadTimeWindows.isEmpty())
    text += QLatin1Char(' ') + localizedFormat(QStringLiteral("Report Timeline Windows Accessibility"),
                                               {QString::number(day.deadTimeWindows.size())});
  return text;
}

QSize ReportTimelineBarView::sizeHint() const { return {300, int(std::ceil(kRulerHeight + kRulerGap + height_ + 10))}; }

QSize ReportTimelineBarView::minimumSizeHint() const { return {1, sizeHint().height()}; }

void ReportTimelineBarView::paintRuler(QPainter& painter) const {
  painter.setFont(ReportViewStyle::digits(8));
  painter.setPen(Theme::Colors::textTertiary());
  for (const Tick& tick : ticks_) {
    if (tick.label.isEmpty()) continue;
    const qreal x = (day_.span().duration() > 0 ? ReportTimelineBar::position(tick.at, day_.span(), width()) : 0) + 2;
    painter.drawText(QRectF(x, 0, 200, kRulerHeight), Qt::AlignLeft | Qt::AlignTop | Qt::TextSingleLine, tick.label);
  }
}

void ReportTimelineBarView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paintRuler(painter);
  painter.translate(0, kRulerHeight + kRulerGap);
  QPainterPath clip;
  clip.addRoundedRect(QRectF(0, 0, width(), height_ + 10), 6, 6);
  painter.setClipPath(clip);
  paintCanvas(painter, day_, width(), height_);
}

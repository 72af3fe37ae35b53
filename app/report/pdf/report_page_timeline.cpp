// The timeline block of a report page: a title with the band legend, then per day its date, box
// hours and work, over a band bar binned one column a point, with hour ticks.
#include <QDateTime>
#include <cmath>

#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "report/pdf/report_page_view.h"
#include "report/pdf/report_paper.h"
#include "report/pdf/report_pdf_text.h"
#include "report/report_timeline_bar.h"

namespace Text = ReportPdfText;

namespace {

constexpr qreal kDayBarHeight = 22;
constexpr qreal kTrackHeight = 12;

QDateTime local(double moment) { return QDateTime::fromMSecsSinceEpoch(qint64(std::floor(moment * 1000))); }

std::optional<QColor> bandFill(ReportBand band) {
  switch (band) {
    case ReportBand::working: return ReportPaper::working;
    case ReportBand::awaitingHuman: return ReportPaper::waiting;
    case ReportBand::unobserved: return ReportPaper::unobserved;
    case ReportBand::idle: return std::nullopt;  // the track shows through
  }
  return std::nullopt;
}

}  // namespace

qreal ReportPageView::timeline(QPainter& painter, QPointF at, const QList<ReportDay>& days) const {
  const QFont titleFont = Text::serif(9, 1.1);
  const qreal titleHeight = std::max(Text::lineHeight(titleFont), Text::lineHeight(Text::system(6)));
  sectionTitle(painter, QPointF(at.x(), at.y() + (titleHeight - Text::lineHeight(titleFont)) / 2),
               QStringLiteral("Report Section Timeline"), false);
  legend(painter, at.x() + kBlockWidth, at.y() + titleHeight / 2);
  qreal y = at.y() + titleHeight;
  const QFont dayFont = Text::system(7.5, QFont::Medium);
  const QFont hoursFont = Text::system(7);
  for (const ReportDay& day : days) {
    y += 5;
    const qreal lineHeight = Text::lineHeight(dayFont);
    const QString date = DurationFormat::shortDate(local(day.day), QStringLiteral("EEEdMMM"));
    const qreal dateWidth = Text::width(dayFont, date);
    Text::drawLine(painter, QPointF(at.x(), y), kBlockWidth, date, dayFont, ReportPaper::textSecondary);
    const QString hours = localizedFormat(QStringLiteral("Report PDF Timeline Range"),
                                          {DurationFormat::clock(local(day.box.start)), DurationFormat::clock(local(day.box.end))});
    const qreal hoursTop = y + (lineHeight - Text::lineHeight(hoursFont)) / 2;
    Text::drawLine(painter, QPointF(at.x() + dateWidth + 6, hoursTop), kBlockWidth / 2, hours, hoursFont, ReportPaper::textTertiary);
    const QString work = localizedFormat(QStringLiteral("Report PDF Timeline Work"),
                                         {DurationFormat::compact(day.total(ReportBand::working))});
    Text::drawLine(painter, QPointF(at.x(), hoursTop), kBlockWidth, work, hoursFont, ReportPaper::textSecondary, Qt::AlignRight);
    y += lineHeight + 2;
    y += dayBar(painter, QPointF(at.x(), y), day);
  }
  return y - at.y();
}

qreal ReportPageView::legend(QPainter& painter, qreal right, qreal centreY) const {
  const QFont font = Text::system(6);
  const QList<std::pair<QColor, QString>> items{
      {ReportPaper::working, QStringLiteral("Report Legend Working")},
      {ReportPaper::waiting, QStringLiteral("Report Legend Waiting")},
      {ReportPaper::rowFill, QStringLiteral("Report Legend Idle")},
      {ReportPaper::unobserved, QStringLiteral("Report Legend Unobserved")},
  };
  qreal total = 0;
  QList<qreal> widths;
  for (const auto& item : items) {
    widths.append(Text::width(font, localized(item.second)));
    total += 6 + 3 + widths.last();
  }
  total += 8 * (items.size() - 1);
  qreal x = right - total;
  const qreal textTop = centreY - Text::lineHeight(font) / 2;
  for (int i = 0; i < items.size(); ++i) {
    const QRectF swatch(x, centreY - 3, 6, 6);
    painter.fillRect(swatch, items[i].first);
    painter.setPen(QPen(ReportPaper::hairline, 0.4));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(swatch.adjusted(0.2, 0.2, -0.2, -0.2));
    x += 9;
    Text::drawLine(painter, QPointF(x, textTop), widths[i] + 1, localized(items[i].second), font, ReportPaper::textTertiary);
    x += widths[i] + 8;
  }
  return Text::lineHeight(font);
}

qreal ReportPageView::dayBar(QPainter& painter, QPointF at, const ReportDay& day) const {
  const qreal width = kBlockWidth;
  const int count = std::max(1, int(std::round(width)));
  const QList<std::optional<ReportBand>> columns = ReportTimelineBar::columns(day.segments, day.span(), count);
  const qreal column = width / count;
  painter.fillRect(QRectF(at.x(), at.y(), width, kTrackHeight), ReportPaper::rowFill);
  for (int first = 0; first < columns.size();) {
    int end = first + 1;
    while (end < columns.size() && columns[end] == columns[first]) ++end;
    if (columns[first])
      if (const std::optional<QColor> fill = bandFill(*columns[first]))
        painter.fillRect(QRectF(at.x() + first * column, at.y(), (end - first) * column, kTrackHeight), *fill);
    first = end;
  }
  const ReportCalendar calendar = ReportCalendar::current();
  const QList<double> ticks = ReportTimelineBar::hourTicks(day.span(), calendar);
  const QFont labelFont = Text::system(5.5);
  for (int i = 0; i < ticks.size(); ++i) {
    const qreal x = at.x() + ReportTimelineBar::position(ticks[i], day.span(), width);
    painter.fillRect(QRectF(x, at.y() + kTrackHeight, 0.5, 3), ReportPaper::hairline);
    if (ReportTimelineBar::labelled(i, ticks[i], calendar))
      Text::drawLine(painter, QPointF(x + 1, at.y() + 16), 40, DurationFormat::clock(local(ticks[i])), labelFont,
                     ReportPaper::textTertiary);
  }
  return kDayBarHeight;
}

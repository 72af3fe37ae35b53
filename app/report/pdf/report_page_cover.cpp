// The cover (the report's totals as eight tiles, the wall clock's caption, the parallelism note and
// what the cost leaves out) and the insights (up to
// four facts) of a report page.
#include <QDateTime>
#include <algorithm>

#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "report/pdf/report_page_view.h"
#include "report/pdf/report_paper.h"
#include "report/pdf/report_pdf_text.h"
#include "report/report_figure_texts.h"
#include "report/report_texts.h"

namespace Text = ReportPdfText;

namespace {

struct TileSpec {
  const char* labelKey;
  QString value;
  QColor color;
  QString caption = {};
};

QString clockText(double moment) { return DurationFormat::clock(QDateTime::fromMSecsSinceEpoch(qint64(moment * 1000))); }

}  // namespace

qreal ReportPageView::cover(QPainter& painter, QPointF at) const {
  const ReportTotals& totals = context_.snapshot.totals;
  const auto compact = [](double seconds) { return DurationFormat::compact(seconds); };
  const QList<QList<TileSpec>> rows{
      {{"Report KPI Agent Work", compact(totals.agentHours), ReportPaper::working},
       {"Report KPI Waiting You", compact(totals.awaitingHuman), ReportPaper::waiting},
       {"Report KPI Idle", compact(totals.idle), ReportPaper::textSecondary},
       {"Report KPI Unobserved", compact(totals.unobserved), ReportPaper::textTertiary}},
      {{"Report KPI Wall Clock", compact(totals.wallWorking), ReportPaper::cockpit,
        localized(QStringLiteral("Report KPI Wall Clock Note"))},
       {"Report KPI Sessions", ReportTexts::count(totals.sessions), ReportPaper::textPrimary},
       {"Report KPI Cost", ReportTexts::money(totals.cost), ReportPaper::textPrimary},
       {"Report Column Turns", ReportTexts::count(totals.turns), ReportPaper::textPrimary}},
  };
  qreal y = at.y() + sectionTitle(painter, at, QStringLiteral("Report Section Overview"), false);
  const qreal tileWidth = (kBlockWidth - 3 * 8) / 4;
  for (const QList<TileSpec>& tiles : rows) {
    y += 8;
    qreal rowHeight = 0;
    for (int i = 0; i < tiles.size(); ++i) {
      const QRectF box(at.x() + i * (tileWidth + 8), y, tileWidth, 0);
      rowHeight = std::max(rowHeight, tile(painter, box, QString::fromLatin1(tiles[i].labelKey), tiles[i].value,
                                           tiles[i].color, tiles[i].caption));
    }
    y += rowHeight;
  }
  // Strictly more than 1.05 sessions at work on average while any worked.
  if (totals.wallWorking > 0 && totals.agentHours / totals.wallWorking > 1.05) {
    y += 8;
    const QString note = localizedFormat(QStringLiteral("Report Parallelism Note"),
                                         {QString::number(totals.agentHours / totals.wallWorking, 'f', 1)});
    y += Text::drawLine(painter, QPointF(at.x(), y), kBlockWidth, note, Text::system(8), ReportPaper::textTertiary);
  }
  if (const std::optional<QString> unpriced = ReportFigureTexts::unpricedNote(totals)) {
    y += 4;
    y += Text::drawLine(painter, QPointF(at.x(), y), kBlockWidth, *unpriced, Text::system(8), ReportPaper::textTertiary);
  }
  return y - at.y();
}

qreal ReportPageView::tile(QPainter& painter, QRectF box, const QString& labelKey, const QString& value,
                           const QColor& color, const QString& caption) const {
  const QFont labelFont = Text::system(6.5, QFont::DemiBold, 0.6);
  const QFont valueFont = Text::serif(19);
  const QFont captionFont = Text::system(6.5);
  const qreal inner = box.width() - 14;
  const qreal captionHeight =
      caption.isEmpty() ? 0 : 1 + Text::drawWrapped(nullptr, QPointF(), inner, caption, captionFont, ReportPaper::textTertiary, 2);
  const qreal height = 7 + Text::lineHeight(labelFont) + 1 + Text::lineHeight(valueFont) + captionHeight + 7;
  box.setHeight(height);
  painter.fillRect(box, ReportPaper::surface);
  painter.setPen(QPen(ReportPaper::hairline, 0.5));
  painter.setBrush(Qt::NoBrush);
  painter.drawRect(box.adjusted(0.25, 0.25, -0.25, -0.25));
  QPointF at = box.topLeft() + QPointF(7, 7);
  at.ry() += Text::drawLine(painter, at, inner, localized(labelKey), labelFont, ReportPaper::textTertiary) + 1;
  at.ry() += Text::drawShrinking(painter, at, inner, value, valueFont, color, 0.5);
  if (!caption.isEmpty()) Text::drawWrapped(&painter, at + QPointF(0, 1), inner, caption, captionFont, ReportPaper::textTertiary, 2);
  return height;
}

qreal ReportPageView::insights(QPainter& painter, QPointF at) const {
  const ReportTotals& totals = context_.snapshot.totals;
  struct Fact {
    QString labelKey, value, caption;
  };
  QList<Fact> facts;
  if (totals.latencyP50) {
    const QString caption = totals.latencyP90 ? localizedFormat(QStringLiteral("Report Insight Latency P90"),
                                                                {DurationFormat::compact(*totals.latencyP90),
                                                                 QString::number(totals.latencyCount)})
                                              : QString();
    facts.append({QStringLiteral("Report Insight Latency"), DurationFormat::compact(*totals.latencyP50), caption});
  }
  if (totals.medianWorkBlock)
    facts.append({QStringLiteral("Report Insight Blocks"), ReportTexts::count(totals.workBlocks),
                  localizedFormat(QStringLiteral("Report Insight Blocks Median"), {DurationFormat::compact(*totals.medianWorkBlock)})});
  if (totals.decisions > 0)
    facts.append({QStringLiteral("Report Insight Permissions"), ReportTexts::count(totals.decisions),
                  localizedFormat(QStringLiteral("Report Insight Permissions Note"), {DurationFormat::compact(totals.decisionTime)})});
  if (totals.firstWorkAt && totals.lastWorkAt)
    facts.append({QStringLiteral("Report Insight Span"),
                  localizedFormat(QStringLiteral("Report Insight Span Value"),
                                  {clockText(*totals.firstWorkAt), clockText(*totals.lastWorkAt)}),
                  QString()});
  qreal y = at.y() + sectionTitle(painter, at, QStringLiteral("Report Section Insights"), false) + 6;
  const qreal width = facts.isEmpty() ? 0 : (kBlockWidth - 14 * (facts.size() - 1)) / facts.size();
  qreal rowHeight = 0;
  for (int i = 0; i < facts.size(); ++i)
    rowHeight = std::max(rowHeight, fact(painter, QPointF(at.x() + i * (width + 14), y), width, facts[i].labelKey,
                                         facts[i].value, facts[i].caption));
  return y + rowHeight - at.y();
}

qreal ReportPageView::fact(QPainter& painter, QPointF at, qreal width, const QString& labelKey, const QString& value,
                           const QString& caption) const {
  qreal y = at.y();
  y += Text::drawLine(painter, QPointF(at.x(), y), width, localized(labelKey), Text::system(6.5, QFont::DemiBold, 0.6),
                      ReportPaper::textTertiary) + 1;
  y += Text::drawLine(painter, QPointF(at.x(), y), width, value, Text::serif(13), ReportPaper::textPrimary);
  if (!caption.isEmpty())
    y += 1 + Text::drawWrapped(&painter, QPointF(at.x(), y), width, caption, Text::system(7), ReportPaper::textTertiary, 2);
  return y - at.y();
}

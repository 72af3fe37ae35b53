#include "report/pdf/report_page_view.h"

#include <QDateTime>
#include <QGuiApplication>
#include <QIcon>
#include <algorithm>

#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "report/pdf/report_paper.h"
#include "report/pdf/report_pdf_text.h"

namespace Text = ReportPdfText;

ReportPageView::ReportPageView(const ReportPage& page, const ReportDocumentContext& context)
    : page_(page), context_(context) {}

QList<ReportPageView::DrawnBlock> ReportPageView::draw(QPainter& painter) const {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.fillRect(QRectF(0, 0, kWidth, kHeight), ReportPaper::background);
  letterhead(painter);
  QList<DrawnBlock> drawn;
  qreal y = kBlocksTop;
  for (const ReportBlock& item : page_.blocks) {
    if (!drawn.isEmpty()) y += 14;
    const qreal height = block(painter, item, QPointF(kMargin, y));
    drawn.append(DrawnBlock{item.id(), y, height});
    y += height;
  }
  footer(painter);
  painter.restore();
  return drawn;
}

void ReportPageView::letterhead(QPainter& painter) const {
  const QFont nameFont = Text::serif(15);
  const QFont subtitleFont = Text::system(8, QFont::DemiBold, 1.2);
  const QFont rangeFont = Text::system(9);
  const QFont filtersFont = Text::system(8);
  const qreal nameColumn = Text::lineHeight(nameFont) + 1 + Text::lineHeight(subtitleFont);
  const qreal rightColumn =
      Text::lineHeight(rangeFont) + (context_.filtersText ? 1 + Text::lineHeight(filtersFont) : 0);
  const QIcon icon = QGuiApplication::windowIcon();
  const qreal content = std::max({nameColumn, rightColumn, icon.isNull() ? 0.0 : 26.0});
  // The padded row (26 above, 10 below) centred in the 76-point letterhead.
  const qreal rowTop = (kLetterheadHeight - (36 + content)) / 2;
  const qreal contentTop = rowTop + 26;
  qreal x = kMargin;
  if (!icon.isNull()) {
    painter.setRenderHint(QPainter::SmoothPixmapTransform);
    painter.drawPixmap(QRectF(x, contentTop + (content - 26) / 2, 26, 26), icon.pixmap(64, 64), QRectF());
    x += 36;
  }
  const qreal halfWidth = kBlockWidth / 2;
  qreal y = contentTop + (content - nameColumn) / 2;
  y += Text::drawLine(painter, QPointF(x, y), halfWidth, QStringLiteral("ambrel"), nameFont, ReportPaper::textPrimary) + 1;
  Text::drawLine(painter, QPointF(x, y), halfWidth, localized(QStringLiteral("Report Title")).toUpper(), subtitleFont,
                 ReportPaper::accent);
  const QPointF right(kWidth - kMargin - halfWidth, contentTop + (content - rightColumn) / 2);
  const qreal rangeHeight =
      Text::drawLine(painter, right, halfWidth, context_.rangeText, rangeFont, ReportPaper::textSecondary, Qt::AlignRight);
  if (context_.filtersText)
    Text::drawLine(painter, right + QPointF(0, rangeHeight + 1), halfWidth, *context_.filtersText, filtersFont,
                   ReportPaper::textTertiary, Qt::AlignRight);
  painter.fillRect(QRectF(kMargin, rowTop + 36 + content - 1, kBlockWidth, 1), ReportPaper::hairline);
}

void ReportPageView::footer(QPainter& painter) const {
  const QFont stampFont = Text::system(7);
  const QFont pageFont = Text::system(8);
  const qreal top = kHeight - kFooterHeight;
  const QDateTime generated = QDateTime::fromMSecsSinceEpoch(qint64(context_.generatedAt * 1000));
  const QString stamp = localizedFormat(QStringLiteral("Report PDF Generated"), {DurationFormat::stamp(generated)});
  Text::drawLine(painter, QPointF(kMargin, top + (kFooterHeight - Text::lineHeight(stampFont)) / 2), kBlockWidth * 0.7,
                 stamp, stampFont, ReportPaper::textTertiary);
  const QString number = localizedFormat(QStringLiteral("Report PDF Page"),
                                         {QString::number(page_.index + 1), QString::number(context_.totalPages)});
  Text::drawLine(painter, QPointF(kMargin, top + (kFooterHeight - Text::lineHeight(pageFont)) / 2), kBlockWidth, number,
                 pageFont, ReportPaper::textTertiary, Qt::AlignRight);
}

qreal ReportPageView::block(QPainter& painter, const ReportBlock& item, QPointF at) const {
  return std::visit(
      [&](const auto& content) -> qreal {
        using Content = std::decay_t<decltype(content)>;
        if constexpr (std::is_same_v<Content, ReportBlock::Cover>) return cover(painter, at);
        else if constexpr (std::is_same_v<Content, ReportBlock::Insights>) return insights(painter, at);
        else if constexpr (std::is_same_v<Content, ReportBlock::Timeline>) return timeline(painter, at, content.days);
        else if constexpr (std::is_same_v<Content, ReportBlock::Models>) return models(painter, at, content.shares);
        else if constexpr (std::is_same_v<Content, ReportBlock::Groups>) return groups(painter, at, content.rollups);
        else if constexpr (std::is_same_v<Content, ReportBlock::Sessions>)
          return sessions(painter, at, content.rows, content.continued);
        else if constexpr (std::is_same_v<Content, ReportBlock::OutOfScope>)
          return outOfScope(painter, at, content.rows, content.continued);
        else return notes(painter, at);
      },
      item.content);
}

qreal ReportPageView::sectionTitle(QPainter& painter, QPointF at, const QString& key, bool continued) const {
  const QString title = continued ? localizedFormat(QStringLiteral("Report PDF Continued"), {localized(key)}) : localized(key);
  return Text::drawLine(painter, at, kBlockWidth, title, Text::serif(9, 1.1), ReportPaper::accent);
}

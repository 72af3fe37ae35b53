// The tables of a report page (models, groups, sessions and sessions outside the scope) and the
// closing notes. Anonymising hides session titles, names and project paths; group and model
// names, days and numbers stay.
#include <QDateTime>

#include "kit/duration_format.h"
#include "kit/text/graphemes.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "report/pdf/report_page_view.h"
#include "report/pdf/report_paper.h"
#include "report/pdf/report_pdf_text.h"
#include "report/report_texts.h"
#include "usage/usage_palette.h"

namespace Text = ReportPdfText;

namespace {

constexpr qreal kColumn = 52;
constexpr qreal kNarrowColumn = 34;
constexpr qreal kCellColumn = 44;
constexpr qreal kRowGap = 3;

QFont headerFont() { return Text::system(6.5, QFont::DemiBold, 0.6); }
QFont tableBodyFont() { return Text::system(8.5); }

// The first `count` user-perceived characters of a text, all of it when shorter.
QString leadingCharacters(const QString& text, qsizetype count) {
  const std::vector<qsizetype> bounds = Graphemes::boundaries(text);
  const qsizetype characters = qsizetype(bounds.size()) - 1;
  if (characters <= count) return text;
  return text.left(bounds[std::size_t(count)]);
}

// Each line of a cell, centred in its row.
qreal centred(qreal top, qreal rowHeight, const QFont& font) { return top + (rowHeight - Text::lineHeight(font)) / 2; }

}  // namespace

qreal ReportPageView::row(QPainter& painter, QPointF at, const QStringList& texts, bool header) const {
  const qreal height = header ? 14 : 16;
  const QFont font = header ? headerFont() : tableBodyFont();
  const QColor color = header ? ReportPaper::textTertiary : ReportPaper::textPrimary;
  const qreal columns = (texts.size() - 1) * (kColumn + 6);
  const qreal top = centred(at.y(), height, font);
  for (int i = 0; i < texts.size(); ++i) {
    const QString text = header ? localized(texts[i]) : texts[i];
    if (i == 0)
      Text::drawLine(painter, QPointF(at.x(), top), kBlockWidth - columns, text, font, color);
    else
      Text::drawLine(painter, QPointF(at.x() + kBlockWidth - columns + 6 + (i - 1) * (kColumn + 6), top), kColumn, text,
                     font, color, Qt::AlignRight);
  }
  return height;
}

qreal ReportPageView::models(QPainter& painter, QPointF at, const QList<ModelShare>& shares) const {
  qreal y = at.y() + sectionTitle(painter, at, QStringLiteral("Report Section Models"), false) + kRowGap;
  y += row(painter, QPointF(at.x(), y),
           {QStringLiteral("Report Column Model"), QStringLiteral("Report Column Turns"),
            QStringLiteral("Report Model Turn Share"), QStringLiteral("Report Column Cost"),
            QStringLiteral("Report Model Cost Share")},
           true);
  for (const ModelShare& share : shares) {
    y += kRowGap;
    const QColor swatch = UsagePalette::forModel(share.name).resolve(ColorScheme::light);
    painter.fillRect(QRectF(at.x(), y + 5, 6, 6), swatch);
    // The name column starts after the swatch; the numbers are a plain row with an empty first text.
    row(painter, QPointF(at.x(), y),
        {QString(), ReportTexts::count(share.turns), ReportTexts::percent(share.turnShare), ReportTexts::money(share.cost),
         share.costShare ? ReportTexts::percent(*share.costShare) : ReportTexts::dash()},
        false);
    Text::drawLine(painter, QPointF(at.x() + 10, centred(y, 16, tableBodyFont())), kBlockWidth - 4 * (kColumn + 6) - 10,
                   share.name, tableBodyFont(), ReportPaper::textPrimary);
    y += 16;
  }
  return y - at.y();
}

qreal ReportPageView::groups(QPainter& painter, QPointF at, const QList<GroupRollup>& rollups) const {
  qreal y = at.y() + sectionTitle(painter, at, QStringLiteral("Report Section Groups"), false) + kRowGap;
  y += row(painter, QPointF(at.x(), y),
           {QStringLiteral("Report Section Groups"), QStringLiteral("Report Column Work"),
            QStringLiteral("Report Column Waiting"), QStringLiteral("Report Column Turns"),
            QStringLiteral("Report Column Cost")},
           true);
  for (const GroupRollup& rollup : rollups) {
    y += kRowGap;
    y += row(painter, QPointF(at.x(), y),
             {rollup.group ? rollup.group->name : localized(QStringLiteral("Report Team None")),
              ReportTexts::duration(rollup.working), ReportTexts::duration(rollup.awaitingHuman),
              ReportTexts::count(rollup.turns), ReportTexts::money(rollup.cost)},
             false);
  }
  return y - at.y();
}

qreal ReportPageView::sessionHeader(QPainter& painter, QPointF at) const {
  const QFont font = headerFont();
  const qreal top = centred(at.y(), 14, font);
  const qreal numbers = 4 * (kCellColumn + 6) + (kNarrowColumn + 6);
  Text::drawShrinking(painter, QPointF(at.x(), top), kBlockWidth - numbers, localized(QStringLiteral("Report Column Session")),
                      font, ReportPaper::textTertiary, 0.7);
  qreal x = at.x() + kBlockWidth - numbers + 6;
  const QList<std::pair<const char*, qreal>> columns{{"Report Column Work", kCellColumn},
                                                     {"Report Column Waiting", kCellColumn},
                                                     {"Report Column Idle", kCellColumn},
                                                     {"Report Column Turns", kNarrowColumn},
                                                     {"Report Column Cost", kCellColumn}};
  for (const auto& [key, width] : columns) {
    Text::drawShrinking(painter, QPointF(x, top), width, localized(QString::fromLatin1(key)), font,
                        ReportPaper::textTertiary, 0.7, Qt::AlignRight);
    x += width + 6;
  }
  return 14;
}

void ReportPageView::cell(QPainter& painter, QPointF at, qreal width, qreal height, const QString& text,
                          const QColor& tint) const {
  const QColor color = text == ReportTexts::dash() ? ReportPaper::textTertiary : tint;
  Text::drawLine(painter, QPointF(at.x(), centred(at.y(), height, tableBodyFont())), width, text, tableBodyFont(), color, Qt::AlignRight);
}

qreal ReportPageView::sessions(QPainter& painter, QPointF at, const QList<ReportRow>& rows, bool continued) const {
  qreal y = at.y() + sectionTitle(painter, at, QStringLiteral("Report Section Sessions"), continued) + kRowGap;
  y += sessionHeader(painter, QPointF(at.x(), y));
  const qreal numbers = 4 * (kCellColumn + 6) + (kNarrowColumn + 6);
  const QFont titleFont = Text::system(8.5, QFont::Medium);
  const QFont sublineFont = Text::system(6.5);
  for (const ReportRow& item : rows) {
    y += kRowGap;
    const qreal height = 22;
    const qreal textTop = y + (height - Text::lineHeight(titleFont) - Text::lineHeight(sublineFont)) / 2;
    const QString title = context_.anonymize ? QStringLiteral("#") + leadingCharacters(item.sessionId, 8) : item.title;
    Text::drawLine(painter, QPointF(at.x(), textTop), kBlockWidth - numbers, title, titleFont, ReportPaper::textPrimary);
    QStringList subline{context_.anonymize ? Paths::lastPathComponent(item.project) : item.project};
    if (item.group) subline.append(QStringLiteral("· ") + item.group->name);
    if (!item.timeline) subline.append(localized(QStringLiteral("Report Not Measured")));
    Text::drawLine(painter, QPointF(at.x(), textTop + Text::lineHeight(titleFont)), kBlockWidth - numbers,
                   subline.join(QLatin1Char(' ')), sublineFont, ReportPaper::textTertiary);
    const auto total = [&](ReportBand band) {
      return item.timeline ? ReportTexts::duration(item.timeline->total(band)) : ReportTexts::dash();
    };
    qreal x = at.x() + kBlockWidth - numbers + 6;
    const QList<std::tuple<QString, QColor, qreal>> cells{
        {total(ReportBand::working), ReportPaper::working, kCellColumn},
        {total(ReportBand::awaitingHuman), ReportPaper::waiting, kCellColumn},
        {total(ReportBand::idle), ReportPaper::textPrimary, kCellColumn},
        {item.turns >= 1 ? ReportTexts::count(item.turns) : ReportTexts::dash(), ReportPaper::textPrimary, kNarrowColumn},
        {ReportTexts::money(item.cost), ReportPaper::textPrimary, kCellColumn}};
    for (const auto& [text, tint, width] : cells) {
      cell(painter, QPointF(x, y), width, height, text, tint);
      x += width + 6;
    }
    y += height;
  }
  return y - at.y();
}

qreal ReportPageView::outOfScopeExplanationHeight() {
  return Text::drawWrapped(nullptr, QPointF(), kBlockWidth, localized(QStringLiteral("Report Out Of Scope Explain")),
                           Text::system(7), ReportPaper::textTertiary);
}

qreal ReportPageView::outOfScope(QPainter& painter, QPointF at, const QList<OutOfScopeRow>& rows, bool continued) const {
  qreal y = at.y() + sectionTitle(painter, at, QStringLiteral("Report Section Out Of Scope"), continued) + kRowGap;
  y += Text::drawWrapped(&painter, QPointF(at.x(), y), kBlockWidth, localized(QStringLiteral("Report Out Of Scope Explain")),
                         Text::system(7), ReportPaper::textTertiary) + kRowGap;
  y += sessionHeader(painter, QPointF(at.x(), y));
  const qreal numbers = 4 * (kCellColumn + 6) + (kNarrowColumn + 6);
  const QFont nameFont = Text::system(8.5, QFont::Medium);
  const QFont projectFont = Text::system(6.5);
  for (const OutOfScopeRow& item : rows) {
    y += kRowGap;
    const qreal height = 20;
    const qreal textTop = y + (height - Text::lineHeight(nameFont) - Text::lineHeight(projectFont)) / 2;
    Text::drawLine(painter, QPointF(at.x(), textTop), kBlockWidth - numbers,
                   context_.anonymize ? ReportTexts::dash() : item.name, nameFont, ReportPaper::textSecondary);
    Text::drawLine(painter, QPointF(at.x(), textTop + Text::lineHeight(nameFont)), kBlockWidth - numbers,
                   context_.anonymize ? Paths::lastPathComponent(item.project) : item.project, projectFont,
                   ReportPaper::textTertiary);
    qreal x = at.x() + kBlockWidth - numbers + 6;
    for (int i = 0; i < 3; ++i, x += kCellColumn + 6)
      cell(painter, QPointF(x, y), kCellColumn, height, ReportTexts::dash(), ReportPaper::textPrimary);
    cell(painter, QPointF(x, y), kNarrowColumn, height,
         item.turns >= 1 ? ReportTexts::count(item.turns) : ReportTexts::dash(), ReportPaper::textPrimary);
    x += kNarrowColumn + 6;
    cell(painter, QPointF(x, y), kCellColumn, height, ReportTexts::money(item.cost), ReportPaper::textPrimary);
    y += height;
  }
  return y - at.y();
}

qreal ReportPageView::notes(QPainter& painter, QPointF at) const {
  qreal y = at.y();
  painter.fillRect(QRectF(at.x(), y, kBlockWidth, 0.5), ReportPaper::hairline);
  y += 0.5 + kRowGap;
  y += Text::drawWrapped(&painter, QPointF(at.x(), y), kBlockWidth, localized(QStringLiteral("Report Honesty Footer")),
                         Text::system(7.5), ReportPaper::textSecondary);
  if (const std::optional<double>& since = context_.snapshot.observedSince) {
    y += kRowGap;
    const QString text = localizedFormat(QStringLiteral("Report PDF Observed Since"),
                                         {DurationFormat::stamp(QDateTime::fromMSecsSinceEpoch(qint64(*since * 1000)))});
    y += Text::drawLine(painter, QPointF(at.x(), y), kBlockWidth, text, Text::system(7), ReportPaper::textTertiary);
  }
  return y - at.y();
}

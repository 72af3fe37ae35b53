#include "report/view/report_session_table.h"

#include <QFontMetricsF>
#include <QHelpEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QToolTip>
#include <cmath>

#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "kit/widgets/plain_tooltip.h"
#include "kit/widgets/symbols.h"
#include "report/report_texts.h"
#include "report/view/report_table_columns.h"
#include "report/view/report_view_style.h"

namespace {

namespace Colors = Theme::Colors;
const QList<qreal> kSessionColumnWidths{74, 74, 74, 52, 64, 104};
constexpr qreal kSessionRowPadding = 3;
constexpr qreal kSessionItemSpacing = 4;
constexpr qreal kOutOfScopeDimmed = 0.85;

QFont sessionTitleFont() { return ReportViewStyle::font(12, QFont::Medium); }
QFont sessionDetailFont() { return ReportViewStyle::font(9.5); }
QFont sessionHeaderFont() { return ReportViewStyle::font(9, QFont::DemiBold, 0.7); }

ReportViewStyle::Chip sessionUnmeasuredChip() {
  return {localized(QStringLiteral("Report Not Measured")), ReportViewStyle::font(8.5, QFont::DemiBold), Colors::rowFill(),
          Colors::textTertiary()};
}

qreal sessionTitleLineHeight() {
  return std::max(QFontMetricsF(sessionTitleFont()).height(), ReportViewStyle::groupChip(QString(), std::nullopt).size().height());
}

QString sessionDurationText(bool measured, double seconds) { return measured ? ReportTexts::duration(seconds) : ReportTexts::dash(); }

QColor sessionDurationColor(bool measured, double seconds, const QColor& tint) {
  return measured && seconds > 0 ? tint : Colors::textTertiary();
}

QString sessionTurnsText(qint64 turns) { return turns < 1 ? ReportTexts::dash() : ReportTexts::count(turns); }

}  // namespace

ReportSessionTable::ReportSessionTable(const QList<ReportRow>& rows, QWidget* parent) : QWidget(parent), rows_(rows) {
  setObjectName(QStringLiteral("sessionsTable"));
  init();
}

ReportSessionTable::ReportSessionTable(const QList<OutOfScopeRow>& rows, QWidget* parent)
    : QWidget(parent), outside_(rows), outOfScope_(true) {
  setObjectName(QStringLiteral("outOfScopeTable"));
  init();
}

void ReportSessionTable::init() {
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(sizeHint().height());
  setMouseTracking(true);
}

int ReportSessionTable::rowCount() const { return int(outOfScope_ ? outside_.size() : rows_.size()); }

qreal ReportSessionTable::rowHeight() const {
  return kSessionRowPadding + sessionTitleLineHeight() + 1 + QFontMetricsF(sessionDetailFont()).height() + kSessionRowPadding + 1;
}

qreal ReportSessionTable::headerHeight() const { return outOfScope_ ? 0 : QFontMetricsF(sessionHeaderFont()).height() + 2; }

qreal ReportSessionTable::rowTop(int index) const { return headerHeight() + index * rowHeight(); }

QSize ReportSessionTable::sizeHint() const { return {600, int(std::ceil(headerHeight() + rowCount() * rowHeight()))}; }

QList<QRectF> ReportSessionTable::rowCells(int index) const {
  return ReportTableColumns::cells(0, width(), rowTop(index) + kSessionRowPadding, rowHeight() - 2 * kSessionRowPadding - 1, kSessionColumnWidths);
}

QStringList ReportSessionTable::cellTexts(int index) const {
  if (outOfScope_) {
    const OutOfScopeRow& row = outside_[index];
    const QString dash = ReportTexts::dash();
    return {row.name, dash, dash, dash, sessionTurnsText(row.turns), ReportTexts::money(row.cost), QString()};
  }
  const ReportRow& row = rows_[index];
  const bool measured = row.timeline.has_value();
  const auto band = [&](ReportBand b) { return measured ? row.timeline->total(b) : 0.0; };
  return {row.title,
          sessionDurationText(measured, band(ReportBand::working)),
          sessionDurationText(measured, band(ReportBand::awaitingHuman)),
          sessionDurationText(measured, band(ReportBand::idle)),
          sessionTurnsText(row.turns),
          ReportTexts::money(row.cost),
          row.topModel.value_or(ReportTexts::dash())};
}

QList<QColor> ReportSessionTable::cellColors(int index) const {
  if (outOfScope_) return QList<QColor>(7, Colors::textTertiary());
  const ReportRow& row = rows_[index];
  const bool measured = row.timeline.has_value();
  const auto band = [&](ReportBand b) { return measured ? row.timeline->total(b) : 0.0; };
  return {Colors::textPrimary(),
          sessionDurationColor(measured, band(ReportBand::working), Colors::allow()),
          sessionDurationColor(measured, band(ReportBand::awaitingHuman), Colors::cancel()),
          Colors::textTertiary(),
          Colors::textPrimary(),
          Colors::textPrimary(),
          Colors::textSecondary()};
}

QList<ReportSessionTable::DetailItem> ReportSessionTable::details(int index) const {
  if (outOfScope_) {
    const OutOfScopeRow& row = outside_[index];
    return {{localizedFormat(QStringLiteral("Report Out Of Scope Meta"), {row.project, QString::number(row.pid)}), {}, {}}};
  }
  const ReportRow& row = rows_[index];
  QList<DetailItem> items;
  if (!row.project.isEmpty()) items.append({row.project, {}, {}});
  if (row.decisions >= 1) {
    const bool one = row.decisions == 1;
    items.append({localizedFormat(one ? QStringLiteral("Report Decisions Short One") : QStringLiteral("Report Decisions Short"),
                                  {QString::number(row.decisions)}),
                  QStringLiteral("hand.raised"),
                  localizedFormat(one ? QStringLiteral("Report Decisions Help One") : QStringLiteral("Report Decisions Help"),
                                  {QString::number(row.decisions), DurationFormat::compact(row.decisionTime)})});
  }
  if (row.timeline && row.timeline->workBlocks() >= 2)
    items.append({localizedFormat(QStringLiteral("Report Blocks Short"), {QString::number(row.timeline->workBlocks())}), {},
                  localized(QStringLiteral("Report Blocks Help"))});
  return items;
}

QList<ReportSessionTable::Hint> ReportSessionTable::hints(int index) const {
  QList<Hint> result;
  const QList<QRectF> cells = rowCells(index);
  const QRectF title(cells[0].left(), cells[0].top(), cells[0].width(), sessionTitleLineHeight());
  paintTitleLine(nullptr, index, title, &result);
  paintDetailLine(nullptr, index, QRectF(cells[0].left(), title.bottom() + 1, cells[0].width(), cells[0].height() - title.height() - 1),
                  &result);
  return result;
}

QRectF ReportSessionTable::paintTitleLine(QPainter* painter, int index, const QRectF& cell, QList<Hint>* hints) const {
  QList<ReportViewStyle::Chip> chips;
  const std::optional<GroupTag>& group = outOfScope_ ? outside_[index].group : rows_[index].group;
  if (group) chips.append(ReportViewStyle::groupChip(group->name, group->colorHex));
  const bool unmeasured = !outOfScope_ && !rows_[index].timeline;
  if (unmeasured) chips.append(sessionUnmeasuredChip());
  qreal chipsWidth = 0;
  for (const ReportViewStyle::Chip& chip : chips) chipsWidth += chip.size().width() + kSessionItemSpacing;
  const QFont font = sessionTitleFont();
  const QString title = ReportViewStyle::line(outOfScope_ ? outside_[index].name : rows_[index].title, font,
                                              std::max(cell.width() * 0.4, cell.width() - chipsWidth));
  qreal x = cell.left() + QFontMetricsF(font).horizontalAdvance(title);
  if (painter) ReportTableColumns::text(*painter, cell, title, font, outOfScope_ ? Colors::textTertiary() : Colors::textPrimary(), Qt::AlignLeft);
  for (int i = 0; i < chips.size(); ++i) {
    x += kSessionItemSpacing;
    const QSizeF size = chips[i].size();
    const QPointF at(x, cell.center().y() - size.height() / 2);
    const QRectF rect(at, size);
    if (painter && rect.left() < cell.right()) {
      painter->save();
      painter->setClipRect(cell);
      chips[i].paint(*painter, at);
      painter->restore();
    }
    if (hints && unmeasured && i == chips.size() - 1) hints->append({rect, localized(QStringLiteral("Report Not Measured Help"))});
    x += size.width();
  }
  return cell;
}

void ReportSessionTable::paintDetailLine(QPainter* painter, int index, const QRectF& cell, QList<Hint>* hints) const {
  const QFont font = sessionDetailFont();
  const QFontMetricsF metrics(font);
  const QColor color = Colors::textTertiary();
  qreal x = cell.left();
  for (const DetailItem& item : details(index)) {
    if (x >= cell.right()) break;
    const qreal symbolWidth = item.symbol.isEmpty() ? 0 : metrics.height() + 2;
    const QString text = ReportViewStyle::line(item.text, font, cell.right() - x - symbolWidth);
    const QRectF rect(x, cell.top(), symbolWidth + metrics.horizontalAdvance(text), cell.height());
    if (painter) {
      if (!item.symbol.isEmpty()) Symbols::paint(*painter, item.symbol, QRectF(x, cell.center().y() - metrics.height() / 2, metrics.height(), metrics.height()).adjusted(1, 1, -1, -1), color);
      ReportTableColumns::text(*painter, QRectF(x + symbolWidth, cell.top(), rect.width() - symbolWidth + 1, cell.height()), text, font, color,
                               Qt::AlignLeft);
    }
    if (hints && !item.tooltip.isEmpty()) hints->append({rect, item.tooltip});
    x = rect.right() + kSessionItemSpacing;
  }
}

void ReportSessionTable::paintHeader(QPainter& painter) const {
  const QStringList keys{"Report Column Session", "Report Column Work", "Report Column Waiting", "Report Column Idle",
                         "Report Column Turns", "Report Column Cost", "Report Column Model"};
  const QList<QRectF> cells = ReportTableColumns::cells(0, width(), 0, headerHeight() - 2, kSessionColumnWidths);
  for (int c = 0; c < keys.size(); ++c)
    ReportTableColumns::fittedText(painter, cells[c], localized(keys[c]), sessionHeaderFont(), Colors::textTertiary(),
                                   c == 0 || c == 6 ? Qt::AlignLeft : Qt::AlignRight, 0.75);
}

void ReportSessionTable::paintRow(QPainter& painter, int index) const {
  const QList<QRectF> cells = rowCells(index);
  const QRectF title(cells[0].left(), cells[0].top(), cells[0].width(), sessionTitleLineHeight());
  paintTitleLine(&painter, index, title, nullptr);
  paintDetailLine(&painter, index, QRectF(cells[0].left(), title.bottom() + 1, cells[0].width(), cells[0].height() - title.height() - 1),
                  nullptr);
  const QStringList texts = cellTexts(index);
  const QList<QColor> colors = cellColors(index);
  const QFont digits = ReportViewStyle::digits(11.5);
  for (int c = 1; c < 7; ++c) {
    const Qt::Alignment align = c < 6 ? Qt::AlignRight : outOfScope_ ? Qt::AlignHCenter : Qt::AlignLeft;
    ReportTableColumns::text(painter, cells[c], texts[c], c == 6 ? ReportViewStyle::font(11.5) : digits, colors[c], align);
  }
  const qreal divider = rowTop(index) + rowHeight() - 1;
  painter.fillRect(QRectF(0, divider, width(), 1), Colors::hairline());
}

void ReportSessionTable::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  if (outOfScope_) painter.setOpacity(kOutOfScopeDimmed);
  if (!outOfScope_ && event->rect().top() < headerHeight()) paintHeader(painter);
  const int first = std::max(0, int(std::floor((event->rect().top() - headerHeight()) / rowHeight())));
  const int last = std::min(rowCount() - 1, int(std::floor((event->rect().bottom() - headerHeight()) / rowHeight())));
  paintedRows_ = 0;
  for (int i = first; i <= last; ++i, ++paintedRows_) paintRow(painter, i);
}

bool ReportSessionTable::event(QEvent* event) {
  if (event->type() != QEvent::ToolTip) return QWidget::event(event);
  auto* help = static_cast<QHelpEvent*>(event);
  const int index = int(std::floor((help->pos().y() - headerHeight()) / rowHeight()));
  if (index >= 0 && index < rowCount())
    for (const Hint& hint : hints(index))
      if (hint.rect.contains(help->pos())) {
        QToolTip::showText(help->globalPos(), PlainTooltip::of(hint.tooltip), this, hint.rect.toAlignedRect());
        return true;
      }
  QToolTip::hideText();
  event->ignore();
  return true;
}

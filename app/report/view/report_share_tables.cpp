#include "report/view/report_share_tables.h"

#include <QFontMetricsF>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "kit/localization_manager.h"
#include "report/report_texts.h"
#include "report/view/report_table_columns.h"
#include "report/view/report_view_style.h"
#include "usage/usage_palette.h"

namespace {

namespace Colors = Theme::Colors;
const QList<qreal> kModelWidths{52, 58, 64, 58};
const QList<qreal> kGroupWidths{74, 74, 58, 52, 64};
constexpr qreal kShareRowPadding = 2;

qreal shareModelRowHeight() { return QFontMetricsF(ReportViewStyle::font(11.5)).height() + 2 * kShareRowPadding; }
qreal shareHeaderHeight() { return QFontMetricsF(ReportViewStyle::font(9, QFont::DemiBold, 0.7)).height(); }
qreal shareGroupRowHeight() {
  return std::max(QFontMetricsF(ReportViewStyle::font(11.5)).height(), ReportViewStyle::groupChip("", {}).size().height()) +
         2 * kShareRowPadding;
}

// The rows that cross the exposed rectangle, from `top` on in steps of `rowHeight`.
std::pair<int, int> shareExposedRows(const QRect& exposed, qreal top, qreal rowHeight, int count) {
  const int first = std::max(0, int(std::floor((exposed.top() - top) / rowHeight)));
  const int last = std::min(count - 1, int(std::ceil((exposed.bottom() - top) / rowHeight)));
  return {first, last};
}

}  // namespace

ReportModelsTable::ReportModelsTable(const QList<ModelShare>& models, QWidget* parent) : QWidget(parent), models_(models) {
  setObjectName(QStringLiteral("modelsTable"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(sizeHint().height());
}

QStringList ReportModelsTable::cellTexts(int index) const {
  const ModelShare& m = models_[index];
  return {m.name, ReportTexts::count(m.turns), ReportTexts::percent(m.turnShare), ReportTexts::money(m.cost),
          m.costShare ? ReportTexts::percent(*m.costShare) : ReportTexts::dash()};
}

QSize ReportModelsTable::sizeHint() const {
  return {500, int(std::ceil(shareHeaderHeight() + 4 + models_.size() * shareModelRowHeight()))};
}

void ReportModelsTable::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QFont headerFont = ReportViewStyle::font(9, QFont::DemiBold, 0.7);
  const QStringList keys{"Report Column Model", "Report Column Turns", "Report Model Turn Share", "Report Column Cost",
                         "Report Model Cost Share"};
  const QList<QRectF> header = ReportTableColumns::cells(0, width(), 0, shareHeaderHeight(), kModelWidths);
  for (int c = 0; c < keys.size(); ++c)
    ReportTableColumns::fittedText(painter, header[c], localized(keys[c]), headerFont, Colors::textTertiary(),
                                   c == 0 ? Qt::AlignLeft : Qt::AlignRight, 0.75);
  const qreal top = shareHeaderHeight() + 4;
  const QFont nameFont = ReportViewStyle::font(11.5);
  const QFont digitFont = ReportViewStyle::digits(11.5);
  const auto [first, last] = shareExposedRows(event->rect(), top, shareModelRowHeight(), int(models_.size()));
  for (int i = first; i <= last; ++i) {
    const QList<QRectF> cells =
        ReportTableColumns::cells(0, width(), top + i * shareModelRowHeight() + kShareRowPadding, shareModelRowHeight() - 2 * kShareRowPadding, kModelWidths);
    const QStringList texts = cellTexts(i);
    ReportViewStyle::paintSwatch(painter, cells[0].left(), cells[0].center().y(), UsagePalette::forModel(models_[i].name)());
    ReportTableColumns::text(painter, cells[0].adjusted(13, 0, 0, 0), texts[0], nameFont, Colors::textPrimary(), Qt::AlignLeft);
    const QColor colors[] = {Colors::textPrimary(), Colors::textSecondary(), Colors::textPrimary(), Colors::textSecondary()};
    for (int c = 1; c < 5; ++c) ReportTableColumns::text(painter, cells[c], texts[c], digitFont, colors[c - 1], Qt::AlignRight);
  }
}

ReportGroupsTable::ReportGroupsTable(const QList<GroupRollup>& groups, QWidget* parent) : QWidget(parent), groups_(groups) {
  setObjectName(QStringLiteral("groupsTable"));
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setFixedHeight(sizeHint().height());
}

QStringList ReportGroupsTable::cellTexts(int index) const {
  const GroupRollup& g = groups_[index];
  return {ReportTexts::duration(g.working), ReportTexts::duration(g.awaitingHuman), ReportTexts::percent(g.workShare),
          ReportTexts::count(g.turns), ReportTexts::money(g.cost)};
}

QColor ReportGroupsTable::workColor(int index) const {
  return groups_[index].working > 0 ? Colors::allow() : Colors::textTertiary();
}

QSize ReportGroupsTable::sizeHint() const { return {500, int(std::ceil(groups_.size() * shareGroupRowHeight()))}; }

void ReportGroupsTable::paintEvent(QPaintEvent* event) {
  QPainter painter(this);
  const QFont digitFont = ReportViewStyle::digits(11.5);
  const QFont countFont = ReportViewStyle::font(9.5);
  const auto [first, last] = shareExposedRows(event->rect(), 0, shareGroupRowHeight(), int(groups_.size()));
  for (int i = first; i <= last; ++i) {
    const GroupRollup& g = groups_[i];
    const QList<QRectF> cells =
        ReportTableColumns::cells(0, width(), i * shareGroupRowHeight() + kShareRowPadding, shareGroupRowHeight() - 2 * kShareRowPadding, kGroupWidths);
    qreal x = cells[0].left();
    if (g.group) {
      const ReportViewStyle::Chip chip = ReportViewStyle::groupChip(g.group->name, g.group->colorHex);
      const QSizeF size = chip.size();
      const qreal width = std::min(size.width(), cells[0].width() * 0.7);
      painter.save();
      painter.setClipRect(QRectF(x, cells[0].top(), width, cells[0].height()));
      chip.paint(painter, QPointF(x, cells[0].center().y() - size.height() / 2));
      painter.restore();
      x += width + 4;
    } else {
      const QFont none = ReportViewStyle::font(11);
      const QString text = localized(QStringLiteral("Report Team None"));
      ReportTableColumns::text(painter, QRectF(x, cells[0].top(), cells[0].right() - x, cells[0].height()), text, none,
                               Colors::textTertiary(), Qt::AlignLeft);
      x += QFontMetricsF(none).horizontalAdvance(text) + 4;
    }
    ReportTableColumns::text(painter, QRectF(x, cells[0].top(), std::max(0.0, cells[0].right() - x), cells[0].height()),
                             localizedCount(QStringLiteral("Report Team Sessions"), g.sessions, {QString::number(g.sessions)}), countFont,
                             Colors::textTertiary(), Qt::AlignLeft);
    const QStringList texts = cellTexts(i);
    const QColor colors[] = {workColor(i), Colors::textTertiary(), Colors::textSecondary(), Colors::textPrimary(), Colors::textPrimary()};
    for (int c = 0; c < 5; ++c) ReportTableColumns::text(painter, cells[c + 1], texts[c], digitFont, colors[c], Qt::AlignRight);
  }
}

#include "scm/view/file_tree_row_painter.h"

#include <QPainter>
#include <QPainterPath>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"
#include "scm/explorer_rows.h"
#include "kit/text/outside_text.h"

namespace {

QFont explorerFont(qreal points, QFont::Weight weight = QFont::Normal) {
  QFont font;
  font.setPointSizeF(points);
  font.setWeight(weight);
  return font;
}

void fillRounded(QPainter& painter, const QRectF& rect, qreal radius, const QColor& color) {
  QPainterPath path;
  path.addRoundedRect(rect, radius, radius);
  painter.fillPath(path, color);
}

}  // namespace

FileTreeRowPainter::FileTreeRowPainter(ExplorerRows* rows, QObject* parent) : QStyledItemDelegate(parent), rows_(rows) {}

QColor FileTreeRowPainter::gitColor(QChar letter) {
  if (letter == u'U' || letter == u'A') return Theme::Colors::allow();
  if (letter == u'M' || letter == u'R') return Theme::Colors::cancel();
  if (letter == u'D' || letter == u'!') return Theme::Colors::alarm();
  return Theme::Colors::textTertiary();
}

QRect FileTreeRowPainter::openWithButtonRect(const QRect& rowRect) {
  return QRect(rowRect.right() - 4 - 20 + 1, rowRect.top() + (rowRect.height() - 20) / 2, 20, 20);
}

QRect FileTreeRowPainter::diffButtonRect(const QRect& rowRect) {
  return openWithButtonRect(rowRect).translated(-22, 0);
}

QSize FileTreeRowPainter::sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!index.isValid()) return {};
  const ExplorerRow& row = rows_->row(index.row());
  if (row.kind == ExplorerRow::Kind::entry) return {option.rect.width(), entryHeight};
  return {option.rect.width(), sectionHeight + sectionSpacing};
}

void FileTreeRowPainter::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  if (!index.isValid() || index.row() >= rows_->rowCount()) return;
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  const ExplorerRow& row = rows_->row(index.row());
  if (row.kind == ExplorerRow::Kind::section) paintSection(*painter, option.rect, row);
  else paintEntry(*painter, option.rect, row, index.row() == hoveredRow_);
  painter->restore();
}

void FileTreeRowPainter::paintSection(QPainter& painter, const QRect& full, const ExplorerRow& row) const {
  const QRect rect = full.adjusted(sectionPadding, sectionSpacing / 2, -sectionPadding, -sectionSpacing / 2);
  fillRounded(painter, rect, 8, Theme::withOpacity(Theme::Colors::rowFill(), 0.5));
  int x = rect.left() + 8;
  const int mid = rect.center().y();
  Symbols::paint(painter, row.expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                 QRectF(x, mid - 5, 10, 10), Theme::Colors::textTertiary());
  x += 14;
  painter.setPen(Qt::NoPen);
  painter.setBrush(row.node.isOrphan ? Theme::Colors::alarm() : QColor(52, 199, 89, int(0.85 * 255)));
  painter.drawEllipse(QRectF(x, mid - 3, 6, 6));
  x += 10;
  int right = rect.right() - 8;
  const int count = rows_->dirtyCount(row);
  if (count >= 1) {
    const QString text = localizedFormat(QStringLiteral("Explorer Altered Count"), {QString::number(count)});
    painter.setFont(explorerFont(9, QFont::DemiBold));
    const int w = painter.fontMetrics().horizontalAdvance(text);
    painter.setPen(Theme::Colors::cancel());
    painter.drawText(QRect(right - w, rect.top(), w, rect.height()), Qt::AlignVCenter, text);
    right -= w + 4;
  }
  QFont nameFont = explorerFont(11, row.node.isPrimary ? QFont::DemiBold : QFont::Normal);
  painter.setFont(nameFont);
  int badgeWidth = 0;
  QString badge;
  if (row.node.isPrimary && !row.node.isFolder) {
    badge = localized(QStringLiteral("Navigator Primary"));
    badgeWidth = QFontMetrics(explorerFont(8, QFont::DemiBold)).horizontalAdvance(badge) + 8;
  }
  const int nameRoom = std::max(0, right - x - (badgeWidth ? badgeWidth + 4 : 0));
  const QString name = painter.fontMetrics().elidedText(OutsideText::oneLine(row.node.displayName), Qt::ElideMiddle, nameRoom);
  painter.setPen(Theme::Colors::textPrimary());
  painter.drawText(QRect(x, rect.top(), nameRoom, rect.height()), Qt::AlignVCenter, name);
  x += painter.fontMetrics().horizontalAdvance(name) + 4;
  if (!badge.isEmpty()) {
    const QRectF capsule(x, mid - 7, badgeWidth, 14);
    fillRounded(painter, capsule, 7, Theme::Colors::rowFill());
    painter.setFont(explorerFont(8, QFont::DemiBold));
    painter.setPen(Theme::Colors::textSecondary());
    painter.drawText(capsule, Qt::AlignCenter, badge);
  }
}

void FileTreeRowPainter::paintEntry(QPainter& painter, const QRect& full, const ExplorerRow& row, bool hovered) const {
  const int left = sectionPadding + sectionPadding + nestedIndent * row.depth;
  const QRect rect(full.left() + left, full.top(), std::max(0, full.width() - left - sectionPadding), full.height());
  fillRounded(painter, rect, 8, Theme::withOpacity(Theme::Colors::rowFill(), hovered ? 0.55 : 0.35));
  int x = rect.left() + leadingPadding(row.depth);
  const int mid = rect.center().y();
  if (row.entry.isDirectory)
    Symbols::paint(painter, row.expanded ? QStringLiteral("chevron.down") : QStringLiteral("chevron.right"),
                   QRectF(x, mid - 4, 10, 8), Theme::Colors::textTertiary());
  x += 14;
  Symbols::paint(painter, row.entry.isDirectory ? QStringLiteral("folder") : QStringLiteral("doc"),
                 QRectF(x, mid - 6, 12, 12), Theme::Colors::textSecondary());
  x += 16;
  int right = rect.right() - 4;
  if (!row.entry.isDirectory) right -= hoverStripWidth;
  if (const std::optional<QChar> letter = rows_->badge(row)) {
    QFont mono = explorerFont(9, QFont::Bold);
    mono.setStyleHint(QFont::Monospace);
    mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
    painter.setFont(mono);
    painter.setPen(gitColor(*letter));
    const int w = painter.fontMetrics().horizontalAdvance(*letter);
    painter.drawText(QRect(right - w, rect.top(), w, rect.height()), Qt::AlignVCenter, QString(*letter));
    right -= w + 4;
  }
  painter.setFont(explorerFont(11));
  painter.setPen(Theme::Colors::textPrimary());
  const QString shown = OutsideText::oneLine(row.entry.name);
  painter.drawText(QRect(x, rect.top(), std::max(0, right - x), rect.height()), Qt::AlignVCenter,
                   painter.fontMetrics().elidedText(shown, Qt::ElideMiddle, std::max(0, right - x)));
  if (row.entry.isDirectory || !hovered) return;
  if (rows_->canViewDiff(row))
    Symbols::paint(painter, QStringLiteral("doc.text.magnifyingglass"), QRectF(diffButtonRect(full)).adjusted(5, 5, -5, -5),
                   Theme::Colors::textSecondary());
  Symbols::paint(painter, QStringLiteral("arrow.up.forward.app"), QRectF(openWithButtonRect(full)).adjusted(5, 5, -5, -5),
                 Theme::Colors::textSecondary());
}

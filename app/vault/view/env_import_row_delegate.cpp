#include "vault/view/env_import_row_delegate.h"

#include <QApplication>
#include <QFontMetricsF>
#include <QFontDatabase>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <algorithm>
#include <cmath>

#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/symbols.h"
#include "vault/view/env_import_preview_model.h"

namespace {

QFont importRowFont(int pointSize) {
  QFont font = QFontDatabase::systemFont(QFontDatabase::FixedFont);
  font.setPointSize(pointSize);
  return font;
}

// Draws `text` in `area`, vertically centred, elided at the right.
void importRowText(QPainter* painter, const QRect& area, const QString& text, const QColor& color,
                   Qt::Alignment align = Qt::AlignLeft) {
  painter->setPen(color);
  const QString shown = painter->fontMetrics().elidedText(text, Qt::ElideRight, area.width());
  painter->drawText(area, int(align | Qt::AlignVCenter) | Qt::TextSingleLine, shown);
}

}  // namespace

QRect EnvImportRowDelegate::checkRect(const QRect& row) {
  return QRect(row.left() + 8, row.center().y() - 7, 14, 14);
}

QSize EnvImportRowDelegate::sizeHint(const QStyleOptionViewItem& option, const QModelIndex&) const {
  return QSize(option.rect.width(), kRowHeight);
}

void EnvImportRowDelegate::paint(QPainter* painter, const QStyleOptionViewItem& option, const QModelIndex& index) const {
  painter->save();
  painter->setRenderHint(QPainter::Antialiasing);
  if (index.data(EnvImportPreviewModel::readyRole).toBool()) paintReady(painter, option, index);
  else paintRefused(painter, option, index);
  painter->restore();
}

void EnvImportRowDelegate::paintReady(QPainter* painter, const QStyleOptionViewItem& option,
                                      const QModelIndex& index) const {
  const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  const QRect row = option.rect.adjusted(0, 1, 0, -1);
  painter->setOpacity(ticked ? 1.0 : 0.45);
  QPainterPath fill;
  fill.addRoundedRect(row, 6, 6);
  painter->fillPath(fill, QColor(Theme::Colors::rowFill()));
  QStyleOptionButton box;
  box.rect = checkRect(row);
  box.state = QStyle::State_Enabled | (ticked ? QStyle::State_On : QStyle::State_Off);
  QApplication::style()->drawPrimitive(QStyle::PE_IndicatorCheckBox, &box, painter, option.widget);
  int x = box.rect.right() + 8;
  painter->setFont(importRowFont(9));
  importRowText(painter, QRect(x, row.top(), kKeyWidth, row.height()), index.data(EnvImportPreviewModel::keyRole).toString(),
                Theme::Colors::textPrimary());
  x += kKeyWidth + 8;
  importRowText(painter, QRect(x, row.top(), 80, row.height()), QString(8, QChar(0x2022)), Theme::Colors::textTertiary());
  int right = row.right() - 8;
  const auto label = [&](const QString& text, const QColor& color) {
    QFont font = painter->font();
    font.setPointSize(8);
    painter->setFont(font);
    const int width = int(std::ceil(QFontMetricsF(font, painter->device()).horizontalAdvance(text))) + 1;
    painter->setPen(color);
    painter->drawText(QRect(right - width, row.top(), width, row.height()),
                      int(Qt::AlignRight | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextDontClip, text);
    right -= width + 8;
  };
  if (index.data(EnvImportPreviewModel::conflictRole).toBool()) {
    const bool replace = index.data(EnvImportPreviewModel::replaceRole).toBool();
    label(localized(QStringLiteral("Vault Import Conflict")), replace ? Theme::Colors::cancel() : Theme::Colors::textTertiary());
  }
  if (index.data(EnvImportPreviewModel::altersLaunchRole).toBool())
    label(localized(QStringLiteral("Vault Import Launch Name")), Theme::Colors::deny());
  if (index.data(EnvImportPreviewModel::sendsElsewhereRole).toBool())
    label(localized(QStringLiteral("Vault Import Elsewhere Name")), Theme::Colors::cancel());
  if (index.data(EnvImportPreviewModel::expansionRole).toBool())
    Symbols::paint(*painter, QStringLiteral("dollarsign.circle"), QRectF(right - 12, row.center().y() - 6, 12, 12),
                   Theme::Colors::cancel());
}

void EnvImportRowDelegate::paintRefused(QPainter* painter, const QStyleOptionViewItem& option,
                                        const QModelIndex& index) const {
  const QRect row = option.rect.adjusted(8, 1, -8, -1);
  Symbols::paint(*painter, QStringLiteral("exclamationmark.triangle"), QRectF(row.left(), row.center().y() - 5, 10, 10),
                 Theme::Colors::deny());
  painter->setFont(importRowFont(9));
  importRowText(painter, QRect(row.left() + 18, row.top(), 24, row.height()),
                QString::number(index.data(EnvImportPreviewModel::numberRole).toInt()), Theme::Colors::textTertiary(),
                Qt::AlignRight);
  // The reason is drawn whole, measured in the painter's own metrics and rounded up (a width
  // rounded down elides its last letters); the raw line gives way and is elided before it.
  const QString reason = index.data(EnvImportPreviewModel::reasonRole).toString();
  QFont reasonFont = painter->font();
  reasonFont.setPointSize(8);
  const int reasonWidth = int(std::ceil(QFontMetricsF(reasonFont, painter->device()).horizontalAdvance(reason))) + 1;
  importRowText(painter, QRect(row.left() + 50, row.top(), std::max(0, row.width() - 58 - reasonWidth), row.height()),
                index.data(Qt::DisplayRole).toString(), Theme::Colors::textSecondary());
  painter->setFont(reasonFont);
  painter->setPen(Theme::Colors::deny());
  painter->drawText(QRect(row.right() - reasonWidth, row.top(), reasonWidth, row.height()),
                    int(Qt::AlignRight | Qt::AlignVCenter) | Qt::TextSingleLine | Qt::TextDontClip, reason);
}

bool EnvImportRowDelegate::editorEvent(QEvent* event, QAbstractItemModel* model, const QStyleOptionViewItem& option,
                                       const QModelIndex& index) {
  if (event->type() != QEvent::MouseButtonRelease || !index.data(EnvImportPreviewModel::readyRole).toBool())
    return QStyledItemDelegate::editorEvent(event, model, option, index);
  const auto* mouse = static_cast<QMouseEvent*>(event);
  if (!checkRect(option.rect.adjusted(0, 1, 0, -1)).adjusted(-4, -4, 4, 4).contains(mouse->position().toPoint()))
    return false;
  const bool ticked = index.data(Qt::CheckStateRole).toInt() == Qt::Checked;
  return model->setData(index, ticked ? Qt::Unchecked : Qt::Checked, Qt::CheckStateRole);
}

#include "tendrel/view/preflight_sheet_parts.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/hairline_divider.h"
#include "kit/widgets/plain_label.h"
#include "kit/text/outside_text.h"

namespace PreflightSheetParts {

QString bounded(const QString& text, qsizetype maxChars) {
  const QString line = OutsideText::oneLine(text);
  if (line.size() <= maxChars) return line;
  return line.left(maxChars) + QChar(0x2026);
}

QLabel* text(QWidget* parent, const QString& content, double size, const QColor& color, bool wrap, bool semibold) {
  QLabel* label = PlainLabel::create(parent, DisplayFonts::system(size, semibold ? QFont::DemiBold : QFont::Normal));
  label->setText(content);
  label->setWordWrap(wrap);
  // A long unbroken word is clipped instead of widening the sheet.
  if (wrap) label->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  PlainLabel::setTextColor(label, color);
  return label;
}

QLabel* small(QWidget* parent, const QString& content) {
  return text(parent, content, 10, Theme::Colors::textTertiary());
}

QLabel* header(QWidget* parent, const QString& key) {
  QLabel* label = text(parent, localized(key), 10, Theme::Colors::textPrimary(), false, true);
  label->setContentsMargins(0, 2, 0, 0);
  return label;
}

QWidget* divider(QWidget* parent) { return HairlineDivider::make(parent); }

QWidget* iconRow(QWidget* parent, const QString& glyph, const QColor& glyphColor, const QString& title,
                 const QString& detail) {
  auto* row = new QWidget(parent);
  auto* line = new QHBoxLayout(row);
  line->setContentsMargins(0, 0, 0, 0);
  line->setSpacing(4);
  QLabel* icon = text(row, glyph, 10, glyphColor, false);
  line->addWidget(icon, 0, Qt::AlignTop);
  auto* column = new QVBoxLayout();
  column->setSpacing(2);
  QLabel* first = PlainLabel::create(row, DisplayFonts::system(11, QFont::Medium));
  first->setText(title);
  first->setWordWrap(true);
  first->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  PlainLabel::setTextColor(first, Theme::Colors::textPrimary());
  column->addWidget(first);
  QLabel* second = PlainLabel::create(row, DisplayFonts::monospaced(10));
  second->setText(bounded(detail));
  second->setWordWrap(true);
  second->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  PlainLabel::setTextColor(second, Theme::Colors::textTertiary());
  column->addWidget(second);
  line->addLayout(column, 1);
  return row;
}

QString centre(const QWidget* widget) {
  if (!widget) return QStringLiteral("-1,-1");
  const QPoint at = widget->mapToGlobal(widget->rect().center());
  return QStringLiteral("%1,%2").arg(at.x()).arg(at.y());
}

}  // namespace PreflightSheetParts

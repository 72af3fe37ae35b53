#include "report/view/report_view_style.h"

#include <QFontMetricsF>
#include <QLabel>
#include <QWidget>
#include <QPainter>
#include <optional>

#include "kit/display_fonts.h"
#include "kit/localization_manager.h"
#include "kit/widgets/plain_label.h"
#include "report/report_chip_color.h"
#include "kit/text/outside_text.h"

namespace ReportViewStyle {

QFont font(qreal size, QFont::Weight weight, qreal letterSpacing) {
  QFont result = DisplayFonts::system(size, weight);
  if (letterSpacing != 0) result.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
  return result;
}

QFont digits(qreal size, QFont::Weight weight) { return DisplayFonts::tabularDigits(font(size, weight)); }

QLabel* label(const QString& text, const QFont& font, Theme::DynamicColor color, QWidget* parent) {
  QLabel* result = PlainLabel::create(parent, font);
  result->setText(OutsideText::oneLine(text));
  PlainLabel::setTextColor(result, color());
  return result;
}

QLabel* wrapping(const QString& text, const QFont& font, Theme::DynamicColor color, QWidget* parent) {
  QLabel* result = PlainLabel::create(parent, font);
  result->setText(text);
  result->setWordWrap(true);
  PlainLabel::setTextColor(result, color());
  return result;
}

QLabel* sectionLabel(const QString& key, QWidget* parent) {
  QLabel* result = label(localized(key), font(10, QFont::DemiBold, 1.3), Theme::Colors::textTertiary, parent);
  result->setObjectName(QStringLiteral("sectionLabel"));
  return result;
}

QSizeF Chip::size() const {
  const QFontMetricsF metrics(font);
  return {metrics.horizontalAdvance(text) + 2 * padX, metrics.height() + 2 * padY};
}

QRectF Chip::paint(QPainter& painter, QPointF at) const {
  const QRectF box(at, size());
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(fill);
  painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  painter.setFont(font);
  painter.setPen(ink);
  painter.drawText(box.adjusted(padX, padY, -padX, -padY), Qt::AlignLeft | Qt::AlignVCenter | Qt::TextSingleLine, text);
  painter.restore();
  return box;
}

Chip groupChip(const QString& name, const std::optional<QString>& colorHex) {
  const QColor color = ReportChipColor::chipColor(colorHex)();
  return {OutsideText::oneLine(name), font(8.5, QFont::DemiBold), Theme::withOpacity(color, 0.16), color};
}

QString line(const QString& text, const QFont& font, qreal width) {
  return QFontMetricsF(font).elidedText(OutsideText::oneLine(text), Qt::ElideRight, std::max(0.0, width));
}

QString centre(const QWidget* widget) {
  const QPoint point = widget->mapToGlobal(widget->rect().center());
  return QStringLiteral("%1,%2").arg(point.x()).arg(point.y());
}

void paintSwatch(QPainter& painter, qreal x, qreal centreY, const QColor& color) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  painter.setBrush(color);
  painter.drawRoundedRect(QRectF(x, centreY - 4.5, 9, 9), 2, 2);
  painter.restore();
}

}  // namespace ReportViewStyle

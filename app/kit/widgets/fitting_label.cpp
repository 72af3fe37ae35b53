#include "kit/widgets/fitting_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>
#include <QPen>
#include <cmath>

#include "kit/text/outside_text.h"

namespace {
constexpr qreal kFittingStep = 0.5;
}  // namespace

FittingLabel::FittingLabel(const QString& text, const QFont& font, Theme::DynamicColor color, qreal minimumScale,
                           QWidget* parent)
    : QWidget(parent), text_(OutsideText::oneLine(text)), font_(font), color_(color), minimumScale_(minimumScale) {
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FittingLabel::setText(const QString& text) {
  const QString line = OutsideText::oneLine(text);
  if (line == text_) return;
  text_ = line;
  updateGeometry();
  update();
}

void FittingLabel::setAlignment(Qt::Alignment alignment) {
  alignment_ = alignment;
  update();
}

qreal FittingLabel::baseSize() const { return font_.pixelSize() > 0 ? font_.pixelSize() : font_.pointSizeF(); }

qreal FittingLabel::fit(qreal naturalWidth, qreal size, qreal width, qreal minimumScale) {
  const qreal smallest = size * minimumScale;
  if (!(naturalWidth > 0) || !(size > 0)) return size;
  for (qreal candidate = size; candidate >= smallest - 1e-9; candidate -= kFittingStep)
    if (naturalWidth * candidate / size <= width) return candidate;
  return smallest;
}

qreal FittingLabel::fittedSize(qreal width) const {
  return fit(QFontMetricsF(font_).horizontalAdvance(text_), baseSize(), width, minimumScale_);
}

QString FittingLabel::shownText(qreal width) const {
  const qreal scale = fittedSize(width) / baseSize();
  const QFontMetricsF metrics(font_);
  if (metrics.horizontalAdvance(text_) * scale <= width) return text_;
  return metrics.elidedText(text_, Qt::ElideRight, width / scale);
}

QSize FittingLabel::sizeHint() const {
  const QFontMetricsF metrics(font_);
  return QSize(int(std::ceil(metrics.horizontalAdvance(text_))), int(std::ceil(metrics.height())));
}

QSize FittingLabel::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

void FittingLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const qreal scale = fittedSize(width()) / baseSize();
  const QString shown = shownText(width());
  painter.setFont(font_);
  painter.setPen(color_());
  // Drawn at the font's size into a rectangle scaled up by the same share it is shrunk by.
  painter.scale(scale, scale);
  const QRectF area(0, 0, width() / scale, height() / scale);
  QRectF drawn;
  painter.drawText(area, int(alignment_) | Qt::TextSingleLine, shown, &drawn);
  if (!strikeOpacity_ || shown.isEmpty()) return;
  QColor line = color_();
  line.setAlphaF(float(line.alphaF() * std::clamp(*strikeOpacity_, 0.0, 1.0)));
  const QFontMetricsF metrics(font_);
  // The text's baseline within the drawn rectangle, raised by the font's strike-out offset.
  const qreal y = drawn.top() + metrics.ascent() - metrics.strikeOutPos();
  painter.setPen(QPen(line, std::max<qreal>(1.0, metrics.lineWidth())));
  painter.drawLine(QPointF(drawn.left(), y), QPointF(drawn.right(), y));
}

void FittingLabel::setStrikeOpacity(std::optional<qreal> opacity) {
  if (opacity == strikeOpacity_) return;
  strikeOpacity_ = opacity;
  update();
}

#include "kit/widgets/fitting_label.h"

#include <QFontMetricsF>
#include <QPainter>
#include <algorithm>

namespace {

constexpr qreal kSizeStep = 0.5;

bool isBidiControl(char32_t c) { return (c >= 0x202A && c <= 0x202E) || (c >= 0x2066 && c <= 0x2069); }

}  // namespace

FittingLabel::FittingLabel(QWidget* parent) : QLabel(parent) {
  setTextFormat(Qt::PlainText);
  setWordWrap(false);
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

FittingLabel::FittingLabel(const QFont& font, qreal minimumScale, QWidget* parent) : FittingLabel(parent) {
  setFont(font);
  setMinimumScale(minimumScale);
}

void FittingLabel::setMinimumScale(qreal scale) {
  minimumScale_ = std::clamp(scale, 0.1, 1.0);
  update();
}

QString FittingLabel::oneLine(const QString& text) {
  QString line;
  line.reserve(text.size());
  for (char32_t c : text.toUcs4()) {
    if (isBidiControl(c)) continue;
    const bool control = c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029 || (c >= 0x80 && c < 0xA0);
    line += control ? QStringLiteral(" ") : QString::fromUcs4(&c, 1);
  }
  return line;
}

// Sizes are logical pixels (the interface lays points out as pixels).
qreal FittingLabel::baseSize() const {
  const QFont& f = font();
  return f.pixelSize() > 0 ? f.pixelSize() : f.pointSizeF();
}

qreal FittingLabel::naturalWidth() const { return QFontMetricsF(font()).horizontalAdvance(oneLine(text())); }

qreal FittingLabel::fittedSize(qreal width) const {
  const qreal base = baseSize();
  const qreal natural = naturalWidth();
  const qreal smallest = base * minimumScale_;
  qreal size = base;
  // Text widths scale with the size, so each step's width is the natural one scaled.
  while (size - kSizeStep >= smallest - 1e-9 && natural * (size / base) > width) size -= kSizeStep;
  return size;
}

QString FittingLabel::shownText(qreal width) const {
  const qreal scale = fittedSize(width) / baseSize();
  return QFontMetricsF(font()).elidedText(oneLine(text()), Qt::ElideRight, width / scale);
}

QSize FittingLabel::sizeHint() const {
  const QFontMetricsF metrics(font());
  const qreal natural = std::min(naturalWidth(), 200.0);
  const QMargins m = contentsMargins();
  return QSize(qCeil(natural) + m.left() + m.right(), qCeil(metrics.height()) + m.top() + m.bottom());
}

QSize FittingLabel::minimumSizeHint() const {
  const QMargins m = contentsMargins();
  return QSize(m.left() + m.right(), sizeHint().height());
}

void FittingLabel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::TextAntialiasing);
  const QRectF box = contentsRect();
  const qreal scale = fittedSize(box.width()) / baseSize();
  const QString shown = shownText(box.width());
  painter.setFont(font());
  painter.setPen(palette().color(QPalette::WindowText));
  // Drawn at the font's size and scaled, so that half-point steps need no fractional pixel size.
  painter.translate(box.topLeft());
  painter.scale(scale, scale);
  const QRectF scaled(0, 0, box.width() / scale, box.height() / scale);
  Qt::Alignment align = alignment() & Qt::AlignHorizontal_Mask;
  painter.drawText(scaled, int(align | Qt::AlignVCenter | Qt::TextSingleLine), shown);
}

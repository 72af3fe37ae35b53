#include "navigation/view/navigator_hint_layer.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>
#include <algorithm>

#include "kit/widgets/plain_text_painter.h"
#include "kit/display_fonts.h"
#include "kit/theme.h"

namespace {

constexpr qreal kBubbleMarginX = 9;
constexpr qreal kBubbleMarginY = 6;
constexpr qreal kHintEdgeInset = 8;
constexpr qreal kPointerGap = 14;
constexpr qreal kBubbleRadius = 6;

QFont hintTitleFont() { return DisplayFonts::system(11.5, QFont::DemiBold); }
QFont hintTextFont() { return DisplayFonts::system(11.5); }

bool hintHasTitle(const NavigatorHintCenter::Payload& payload) { return payload.title && !payload.title->isEmpty(); }

qreal hintNaturalWidth(const QString& text, const QFont& font) {
  const QFontMetricsF metrics(font);
  qreal widest = 0;
  for (const QString& line : text.split(QLatin1Char('\n'))) widest = std::max(widest, metrics.horizontalAdvance(line));
  return std::ceil(widest);
}

}  // namespace

NavigatorHintLayer::NavigatorHintLayer(QWidget* host)
    : QWidget(host), center_(&NavigatorHintCenter::shared()), fade_(new QVariantAnimation(this)) {
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  host->installEventFilter(this);
  follow();
  fade_->setDuration(90);
  fade_->setEasingCurve(QEasingCurve::OutCubic);
  connect(fade_, &QVariantAnimation::valueChanged, this, [this](const QVariant& value) {
    opacity_ = value.toReal();
    if (opacity_ <= 0 && !center_->payload()) {
      shown_.reset();
      hide();
    }
    update();
  });
  connect(center_, &NavigatorHintCenter::payloadChanged, this, &NavigatorHintLayer::payloadChanged);
  // Hidden while no bubble shows: a visible layer over the host would be repainted with every
  // widget under it and would keep Qt from moving a sibling by copying its pixels.
  hide();
  payloadChanged();
}

qreal NavigatorHintLayer::xFor(qreal localX, qreal layerWidth, qreal bubbleWidth) {
  return std::min(std::max(localX, kHintEdgeInset), std::max(layerWidth - bubbleWidth - kHintEdgeInset, kHintEdgeInset));
}

qreal NavigatorHintLayer::yFor(qreal localY, qreal layerHeight, qreal bubbleHeight) {
  const qreal above = localY - kPointerGap - bubbleHeight;
  if (above >= kHintEdgeInset) return above;
  return std::min(localY + kPointerGap, std::max(layerHeight - bubbleHeight - kHintEdgeInset, kHintEdgeInset));
}

QPointF NavigatorHintLayer::placement(const QPointF& local, const QSizeF& layer, const QSizeF& measured) {
  const qreal w = measured.width() > 0 ? measured.width() : maxBubbleWidth;
  const qreal h = measured.height() > 0 ? measured.height() : assumedHeight;
  return {xFor(local.x(), layer.width(), w), yFor(local.y(), layer.height(), h)};
}

QSizeF NavigatorHintLayer::bubbleSize(const NavigatorHintCenter::Payload& payload) {
  const qreal innerMax = maxBubbleWidth - 2 * kBubbleMarginX;
  qreal inner = 0;
  if (hintHasTitle(payload)) inner = std::max(inner, hintNaturalWidth(*payload.title, hintTitleFont()));
  if (!payload.text.isEmpty()) inner = std::max(inner, hintNaturalWidth(payload.text, hintTextFont()));
  inner = std::min(inner, innerMax);
  qreal height = 0;
  if (hintHasTitle(payload)) height += PlainTextPainter::height(*payload.title, hintTitleFont(), inner, 0);
  if (!payload.text.isEmpty()) {
    if (height > 0) height += 1;
    height += PlainTextPainter::height(payload.text, hintTextFont(), inner, 0);
  }
  return {inner + 2 * kBubbleMarginX, std::ceil(height) + 2 * kBubbleMarginY};
}

QRectF NavigatorHintLayer::bubbleRect() const {
  if (!shown_) return {};
  const QPointF local = shown_->point - QPointF(mapTo(window(), QPoint(0, 0)));
  return QRectF(placement(local, size(), size_), bubbleSize(*shown_));
}

bool NavigatorHintLayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parent() && (event->type() == QEvent::Resize || event->type() == QEvent::ChildAdded)) follow();
  return false;
}

// Fills the host and stays above the siblings added after it.
void NavigatorHintLayer::follow() {
  if (auto* host = parentWidget()) setGeometry(host->rect());
  raise();
}

void NavigatorHintLayer::payloadChanged() {
  if (const auto& payload = center_->payload()) {
    const bool opening = !shown_ || opacity_ <= 0;
    shown_ = payload;
    show();
    raise();
    if (opening) fadeTo(1);
  } else if (shown_) {
    fadeTo(0);
  }
  update();
}

void NavigatorHintLayer::fadeTo(qreal opacity) {
  fade_->stop();
  fade_->setStartValue(opacity_);
  fade_->setEndValue(opacity);
  fade_->start();
}

void NavigatorHintLayer::paintEvent(QPaintEvent*) {
  if (!shown_ || opacity_ <= 0) return;
  const QRectF bubble = bubbleRect();
  // The placement used the last measured size; a new size is stored and laid out again.
  if (bubble.size() != size_) {
    size_ = bubble.size();
    update();
  }
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity_);
  // A soft shadow, black at 18 % spread over 10 points, 4 points down.
  for (int i = 10; i >= 1; --i) {
    QPainterPath ring;
    ring.addRoundedRect(bubble.translated(0, 4).adjusted(-i, -i, i, i), kBubbleRadius + i, kBubbleRadius + i);
    p.fillPath(ring, QColor(0, 0, 0, static_cast<int>(0.18 * 255 / 10.0 * (11 - i) / 5.5)));
  }
  QPainterPath shape;
  shape.addRoundedRect(bubble.adjusted(0.5, 0.5, -0.5, -0.5), kBubbleRadius, kBubbleRadius);
  p.fillPath(shape, Theme::Colors::elevated());
  p.setPen(QPen(Theme::Colors::hairline(), 1));
  p.drawPath(shape);
  const qreal inner = bubble.width() - 2 * kBubbleMarginX;
  qreal y = bubble.top() + kBubbleMarginY;
  if (hintHasTitle(*shown_))
    y += PlainTextPainter::draw(p, QRectF(bubble.left() + kBubbleMarginX, y, inner, 0), *shown_->title,
                                hintTitleFont(), Theme::Colors::textPrimary(), 0) + 1;
  if (!shown_->text.isEmpty())
    PlainTextPainter::draw(p, QRectF(bubble.left() + kBubbleMarginX, y, inner, 0), shown_->text, hintTextFont(),
                           Theme::Colors::textSecondary(), 0);
}

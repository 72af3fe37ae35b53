#include "cockpit/view/cockpit_picker_view.h"

#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>

#include "cockpit/cockpit_picker_model.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "kit/widgets/plain_text_painter.h"
#include "kit/widgets/symbols.h"

namespace {

QColor white(double opacity) { return QColor(255, 255, 255, static_cast<int>(std::lround(opacity * 255))); }
QColor black(double opacity) { return QColor(0, 0, 0, static_cast<int>(std::lround(opacity * 255))); }

QFont pickerFont(double points, QFont::Weight weight = QFont::Normal) {
  QFont font;
  font.setPointSizeF(points);
  font.setWeight(weight);
  return font;
}

// Outside text on one line: line breaks read as blanks.
QString flat(const QString& text) {
  QString result = text;
  for (QChar& c : result)
    if (c == u'\n' || c == u'\r' || c == u'\t' || c == QChar::LineSeparator || c == QChar::ParagraphSeparator) c = u' ';
  return result;
}

// A soft shadow as a few widening translucent outlines: cheap, and enough for a card.
void paintCardShadow(QPainter& painter, const QRectF& frame, double opacity, double radius) {
  painter.save();
  painter.setPen(Qt::NoPen);
  const int steps = 6;
  for (int step = steps; step >= 1; --step) {
    const double spread = radius * step / steps;
    painter.setBrush(black(opacity / steps));
    painter.drawRoundedRect(frame.adjusted(-spread, -spread, spread, spread), 12 + spread, 12 + spread);
  }
  painter.restore();
}

}  // namespace

CockpitPickerView::CockpitPickerView(CockpitPickerModel* model, QWidget* parent) : QWidget(parent), model_(model) {
  setMouseTracking(true);
  setAttribute(Qt::WA_OpaquePaintEvent, false);
  connect(model_, &CockpitPickerModel::changed, this, &CockpitPickerView::modelChanged);
}

void CockpitPickerView::setStill(const QImage& still) {
  still_ = still;
  rebuild();
}

void CockpitPickerView::rebuild() {
  cacheValid_ = false;
  mouseCard_.reset();
  update();
}

void CockpitPickerView::resizeEvent(QResizeEvent*) { cacheValid_ = false; }

QRectF CockpitPickerView::headingRect() const {
  const QString hint = localized(model_->gestureAvailable ? QStringLiteral("Cockpit Picker Hint Gesture")
                                                          : QStringLiteral("Cockpit Picker Hint Pointer"));
  const QFontMetricsF titleMetrics(pickerFont(20, QFont::DemiBold));
  const QFontMetricsF hintMetrics(pickerFont(13));
  const double maxText = std::max(1.0, width() - 64.0);
  const double textWidth = std::min(maxText, std::max(titleMetrics.horizontalAdvance(flat(model_->title)),
                                                      hintMetrics.horizontalAdvance(hint)));
  const double textHeight = titleMetrics.height() + 4 +
                            PlainTextPainter::height(hint, pickerFont(13), textWidth, 2);
  const QSizeF box(textWidth + 32, textHeight + 16);
  return QRectF(QPointF((width() - box.width()) / 2, model_->topInset + 12), box);
}

QRectF CockpitPickerView::cursorRect(QPointF at) {
  // The 18-point dot with room for its 8-point glow.
  return QRectF(at.x() - 20, at.y() - 20, 40, 40);
}

QRectF CockpitPickerView::ringRect(const QRectF& card) {
  return QRectF(card.center().x() - 40, card.center().y() - 40, 80, 80);
}

QRectF CockpitPickerView::hoveredCardRect(const QRectF& card) {
  const double grow = (hoverScale - 1) / 2;
  const double spread = 18 + 2;
  return card.adjusted(-card.width() * grow - spread, -card.height() * grow - spread, card.width() * grow + spread,
                       card.height() * grow + spread);
}

QRectF CockpitPickerView::liveHoverRect() const {
  const std::optional<int> hovered = model_->hoveredIndex;
  if (!hovered || *hovered < 0 || *hovered >= model_->frames.size() || *hovered >= model_->entries.size()) return {};
  return hoveredCardRect(model_->frames[*hovered]);
}

QRectF CockpitPickerView::liveRingRect() const {
  const std::optional<int> hovered = model_->hoveredIndex;
  if (!hovered || *hovered < 0 || *hovered >= model_->frames.size() || !(model_->dwellProgress > 0)) return {};
  return ringRect(model_->frames[*hovered]);
}

QRectF CockpitPickerView::liveCursorRect() const {
  if (!model_->gesturePoint) return {};
  return cursorRect(*model_->gesturePoint);
}

void CockpitPickerView::modelChanged(bool hoverOnly) {
  if (!hoverOnly) {
    rebuild();
    drawnHover_ = drawnRing_ = drawnCursor_ = QRectF();
    return;
  }
  // Only what moved: the old and the new place of each live layer.
  const QRectF hover = liveHoverRect(), ring = liveRingRect(), cursor = liveCursorRect();
  if (hover != drawnHover_) {
    if (!drawnHover_.isEmpty()) update(drawnHover_.toAlignedRect());
    if (!hover.isEmpty()) update(hover.toAlignedRect());
  }
  if (ring != drawnRing_ || !ring.isEmpty()) {
    if (!drawnRing_.isEmpty()) update(drawnRing_.toAlignedRect());
    if (!ring.isEmpty()) update(ring.toAlignedRect());
  }
  if (cursor != drawnCursor_) {
    if (!drawnCursor_.isEmpty()) update(drawnCursor_.toAlignedRect());
    if (!cursor.isEmpty()) update(cursor.toAlignedRect());
  }
  drawnHover_ = hover;
  drawnRing_ = ring;
  drawnCursor_ = cursor;
}

void CockpitPickerView::paintEvent(QPaintEvent* event) {
  const qreal ratio = devicePixelRatioF();
  if (!cacheValid_ || cache_.size() != size() * ratio) {
    cache_ = QPixmap(size() * ratio);
    cache_.setDevicePixelRatio(ratio);
    cache_.fill(Qt::transparent);
    QPainter cachePainter(&cache_);
    cachePainter.setRenderHint(QPainter::Antialiasing);
    paintStatic(cachePainter);
    cacheValid_ = true;
  }
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const QRect dirty = event->rect();
  painter.drawPixmap(dirty, cache_, QRectF(QPointF(dirty.topLeft()) * ratio, QSizeF(dirty.size()) * ratio).toRect());
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  painter.setRenderHint(QPainter::Antialiasing);
  const std::optional<int> hovered = model_->hoveredIndex;
  if (!liveHoverRect().isEmpty()) {
    const QRectF frame = model_->frames[*hovered];
    painter.save();
    painter.translate(frame.center());
    painter.scale(hoverScale, hoverScale);
    painter.translate(-frame.center());
    paintCardShadow(painter, frame, 0.5, 18);
    paintCard(painter, model_->entries[*hovered], frame, true);
    painter.restore();
  }
  if (!liveRingRect().isEmpty()) paintRing(painter, model_->frames[*hovered]);
  if (model_->gesturePoint) paintCursor(painter, *model_->gesturePoint);
  drawnHover_ = liveHoverRect();
  drawnRing_ = liveRingRect();
  drawnCursor_ = liveCursorRect();
}

void CockpitPickerView::paintStatic(QPainter& painter) const {
  const QRectF all(QPointF(0, 0), QSizeF(size()));
  if (!still_.isNull()) painter.drawImage(all, still_);
  painter.fillRect(all, black(backdropOpacity));
  auto bandLabel = [&painter](const QString& key, const QRectF& rect) {
    QFont font = pickerFont(11, QFont::DemiBold);
    font.setLetterSpacing(QFont::AbsoluteSpacing, 1.4);
    painter.setFont(font);
    painter.setPen(white(0.45));
    painter.drawText(rect, Qt::AlignLeft | Qt::AlignVCenter, localized(key).toUpper());
  };
  if (model_->groupsHeader) bandLabel(QStringLiteral("Cockpit Picker Teams"), *model_->groupsHeader);
  if (model_->sessionsHeader) bandLabel(QStringLiteral("Cockpit Picker Terminals"), *model_->sessionsHeader);
  for (int index = 0; index < model_->entries.size() && index < model_->frames.size(); ++index) {
    paintCardShadow(painter, model_->frames[index], 0.25, 8);
    paintCard(painter, model_->entries[index], model_->frames[index], false);
  }
  paintHeading(painter);
}

void CockpitPickerView::paintCard(QPainter& painter, const CockpitPickerEntry& entry, const QRectF& frame,
                                  bool hovered) const {
  painter.save();
  QPainterPath shape;
  shape.addRoundedRect(frame, 12, 12);
  // The cards carry white text over the dimmed screen: their fills are the dark appearance's,
  // whatever the app's appearance.
  painter.fillPath(shape, entry.isGroup ? Theme::withOpacity(Theme::Colors::elevated.dark(), 0.94)
                                        : Theme::withOpacity(Theme::Colors::surface.dark(), 0.92));
  painter.setClipPath(shape);
  // The content stack, 12 points in from each edge.
  const QRectF inner = frame.adjusted(12, 12, -12, -12);
  const QRectF badge(inner.left(), inner.top(), 26, 26);
  painter.setPen(Qt::NoPen);
  painter.setBrush(entry.accent.value_or(Theme::Colors::accent()));
  painter.drawEllipse(badge);
  QFont badgeFont = pickerFont(15, QFont::Bold);
  painter.setFont(badgeFont);
  painter.setPen(Theme::Colors::onTint());
  painter.drawText(badge, Qt::AlignCenter, QString::number(entry.number));
  const QRectF symbol(badge.right() + 8, badge.center().y() - 8, 16, 16);
  Symbols::paint(painter, entry.isGroup ? QStringLiteral("square.stack.3d.up") : QStringLiteral("terminal"), symbol,
                 white(0.75));
  // The status text and its dot, right-aligned on the badge's row.
  const QFont statusFont = pickerFont(11);
  const double statusRoom = std::max(0.0, inner.right() - symbol.right() - 8 - 8 - 6);
  const QString status = PlainTextPainter::singleLine(entry.statusLabel, statusFont, statusRoom, PlainTextPainter::Elide::end);
  const double statusWidth = QFontMetricsF(statusFont).horizontalAdvance(status);
  const QRectF statusRect(inner.right() - statusWidth, badge.top(), statusWidth, badge.height());
  painter.setFont(statusFont);
  painter.setPen(white(0.7));
  painter.drawText(statusRect, Qt::AlignVCenter | Qt::AlignLeft, status);
  painter.setPen(Qt::NoPen);
  painter.setBrush(entry.statusColor);
  painter.drawEllipse(QRectF(statusRect.left() - 6 - 8, badge.center().y() - 4, 8, 8));
  // Title (two lines at most), then the subtitle, cut at its head so a path keeps its end.
  double y = badge.bottom() + 4;
  y += PlainTextPainter::draw(painter, QRectF(inner.left(), y, inner.width(), inner.bottom() - y), flat(entry.title),
                              pickerFont(16, QFont::DemiBold), Qt::white, 2);
  QFont mono = pickerFont(12);
  mono.setFamily(QStringLiteral("DejaVu Sans Mono"));
  mono.setStyleHint(QFont::Monospace);
  painter.setFont(mono);
  painter.setPen(white(0.6));
  const QString subtitle = QFontMetricsF(mono).elidedText(flat(entry.subtitle), Qt::ElideLeft, inner.width());
  painter.drawText(QRectF(inner.left(), y + 4, inner.width(), QFontMetricsF(mono).height()), Qt::AlignLeft, subtitle);
  if (entry.missing >= 1) {
    const QFont partialFont = pickerFont(11);
    const QString partial = localizedFormat(QStringLiteral("Cockpit Picker Team Partial"), {QString::number(entry.missing)});
    const double lines = PlainTextPainter::height(partial, partialFont, inner.width() - 18, 2);
    const QRectF line(inner.left(), inner.bottom() - lines, inner.width(), lines);
    Symbols::paint(painter, QStringLiteral("moon.zzz"), QRectF(line.left(), line.top() + 1, 12, 12), white(0.55));
    PlainTextPainter::draw(painter, line.adjusted(18, 0, 0, 0), partial, partialFont, white(0.55), 2);
  }
  painter.setClipping(false);
  // The border, inside the outline.
  QColor border = white(0.18);
  double borderWidth = 1.5;
  if (hovered) {
    border = Theme::Colors::accent();
    borderWidth = 3;
  } else if (entry.accent) {
    border = *entry.accent;
  }
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(border, borderWidth));
  const double half = borderWidth / 2;
  painter.drawRoundedRect(frame.adjusted(half, half, -half, -half), 12 - half, 12 - half);
  painter.restore();
}

void CockpitPickerView::paintHeading(QPainter& painter) const {
  const QRectF box = headingRect();
  painter.save();
  painter.setPen(Qt::NoPen);
  painter.setBrush(black(0.35));
  painter.drawRoundedRect(box, box.height() / 2, box.height() / 2);
  const QRectF text = box.adjusted(16, 8, -16, -8);
  const QFont titleFont = pickerFont(20, QFont::DemiBold);
  painter.setFont(titleFont);
  painter.setPen(Qt::white);
  const QString title = QFontMetricsF(titleFont).elidedText(flat(model_->title), Qt::ElideRight, text.width());
  const double titleHeight = QFontMetricsF(titleFont).height();
  painter.drawText(QRectF(text.left(), text.top(), text.width(), titleHeight), Qt::AlignHCenter | Qt::AlignTop, title);
  const QString hint = localized(model_->gestureAvailable ? QStringLiteral("Cockpit Picker Hint Gesture")
                                                          : QStringLiteral("Cockpit Picker Hint Pointer"));
  const QFont hintFont = pickerFont(13);
  const double hintHeight = PlainTextPainter::height(hint, hintFont, text.width(), 2);
  const double hintWidth = std::min(text.width(), QFontMetricsF(hintFont).horizontalAdvance(hint));
  PlainTextPainter::draw(painter, QRectF(text.center().x() - hintWidth / 2, text.top() + titleHeight + 4, hintWidth + 1, hintHeight),
                         hint, hintFont, white(0.7), 2);
  painter.restore();
}

void CockpitPickerView::paintRing(QPainter& painter, const QRectF& card) const {
  const QRectF ring(card.center().x() - 32, card.center().y() - 32, 64, 64);
  painter.save();
  painter.setBrush(Qt::NoBrush);
  painter.setPen(QPen(black(0.2), 9));
  painter.drawEllipse(ring.adjusted(2.5, 2.5, -2.5, -2.5));  // the shadow's trace
  painter.setPen(QPen(black(0.35), 5));
  painter.drawEllipse(ring.adjusted(2.5, 2.5, -2.5, -2.5));
  painter.setPen(QPen(white(0.25), 4));
  painter.drawEllipse(ring.adjusted(2.5, 2.5, -2.5, -2.5));
  QPen arc(Theme::Colors::accent(), 5);
  arc.setCapStyle(Qt::RoundCap);
  painter.setPen(arc);
  const double progress = std::clamp(model_->dwellProgress, 0.0, 1.0);
  // From twelve o'clock, clockwise (Qt's angles grow counter-clockwise, in 1/16 degree).
  painter.drawArc(ring.adjusted(2.5, 2.5, -2.5, -2.5), 90 * 16, -static_cast<int>(std::lround(progress * 360 * 16)));
  painter.restore();
}

void CockpitPickerView::paintCursor(QPainter& painter, QPointF at) {
  painter.save();
  const QRectF dot(at.x() - 9, at.y() - 9, 18, 18);
  const QColor accent = Theme::Colors::accent();
  for (int step = 3; step >= 1; --step) {
    const double spread = 8.0 * step / 3;
    painter.setPen(Qt::NoPen);
    painter.setBrush(Theme::withOpacity(accent, 0.2));
    painter.drawEllipse(dot.adjusted(-spread, -spread, spread, spread));
  }
  painter.setBrush(Theme::withOpacity(accent, 0.85));
  painter.setPen(QPen(white(0.9), 2));
  painter.drawEllipse(dot.adjusted(1, 1, -1, -1));
  painter.restore();
}

std::optional<int> CockpitPickerView::cardAt(QPointF point) const {
  for (int index = 0; index < model_->frames.size() && index < model_->entries.size(); ++index)
    if (model_->frames[index].contains(point)) return index;
  return std::nullopt;
}

void CockpitPickerView::mouseMoveEvent(QMouseEvent* event) {
  const std::optional<int> card = cardAt(event->position());
  if (card == mouseCard_) return;
  mouseCard_ = card;
  onHover(card);
}

void CockpitPickerView::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() != Qt::LeftButton) return;
  if (const std::optional<int> card = cardAt(event->position())) onPick(*card);
}

void CockpitPickerView::leaveEvent(QEvent*) {
  if (!mouseCard_) return;
  mouseCard_.reset();
  onHover(std::nullopt);
}

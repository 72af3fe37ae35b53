#include "overlay/radial/radial_menu_view.h"

#include <QPaintEvent>
#include <QPainter>
#include <QPainterPath>
#include <cmath>
#include <numbers>

#include "overlay/kit/symbols.h"
#include "overlay/radial/radial_wedge_shape.h"
#include "overlay/usage/usage_footer_view.h"
#include "platform/x11/compositor_watch.h"
#include "platform/x11/floating_panel.h"
#include "support/kit/localization_manager.h"
#include "usage/usage_store.h"

namespace {

QPointF directionOf(double degrees, double length) {
  const double a = degrees * std::numbers::pi / 180;
  return {length * std::cos(a), length * std::sin(a)};
}

QColor radialTint(QColor color, double alpha) {
  color.setAlphaF(static_cast<float>(alpha));
  return color;
}

const QPointF kRingCentre(RadialMenuView::kCentre, RadialMenuView::kCentre);

}  // namespace

QColor RadialMenuView::paletteColor(int index) {
  // Cyan, blue, indigo, teal, mint, purple, pink, orange.
  static const QColor palette[8] = {QColor(50, 173, 230), QColor(0, 122, 255), QColor(88, 86, 214),
                                    QColor(48, 176, 199), QColor(0, 199, 190), QColor(175, 82, 222),
                                    QColor(255, 45, 85),  QColor(255, 149, 0)};
  return palette[((index % 8) + 8) % 8];
}

RadialMenuView::RadialMenuView(RadialMenuModel& model, UsageStore& usage, QWidget* parent)
    : QWidget(parent), model_(model), usage_(usage) {
  FloatingPanel::configureClickThrough(this);
  setWindowTitle(QStringLiteral("ambrel radial menu"));
  frames_.setInterval(16);
  frames_.setTimerType(Qt::PreciseTimer);
  connect(&frames_, &QTimer::timeout, this, &RadialMenuView::animate);
  connect(&model_, &RadialMenuModel::layersChanged, this, &RadialMenuView::layersChanged);
  connect(&model_, &RadialMenuModel::ringsChanged, this, &RadialMenuView::ringsChanged);
  connect(&CompositorWatch::shared(), &CompositorWatch::activeChanged, this, [this] { relayout(); });
  relayout();
}

RadialMenuView::~RadialMenuView() = default;

bool RadialMenuView::hasFooter() const { return usage_.anyEnabled(); }

bool RadialMenuView::translucent() const { return CompositorWatch::shared().isActive(); }

void RadialMenuView::relayout() {
  const int height = hasFooter() ? kFullHeight : kRingSide;
  setFixedSize(kRingSide, height);
  if (hasFooter() && !footer_) footer_ = new UsageFooterView(usage_, model_.style(), this);
  if (footer_) {
    footer_->setStyle(model_.style());
    footer_->move((kRingSide - UsageFooterView::kWidth) / 2, kRingSide + kFooterGap);
    footer_->setVisible(hasFooter());
  }
  if (translucent()) {
    clearMask();
  } else {
    // Without a compositor what is not drawn would show black: the window is what it draws.
    QRegion shape(QRect(0, 0, kRingSide, kRingSide), QRegion::Ellipse);
    if (hasFooter())
      shape += QRect((kRingSide - UsageFooterView::kWidth) / 2, kRingSide + kFooterGap, UsageFooterView::kWidth,
                     UsageFooterView::kHeight);
    setMask(shape);
  }
  layersChanged();
}

void RadialMenuView::syncHoverSprings() {
  const std::size_t count = model_.items().size();
  if (hover_.size() != count) {
    hover_.assign(count, SpringValue(0.25, 0.8, 0));
    for (std::size_t i = 0; i < count; ++i)
      if (model_.hoveredIndex() == static_cast<int>(i)) hover_[i].snap(1);
  }
  for (std::size_t i = 0; i < count; ++i) hover_[i].setTarget(model_.hoveredIndex() == static_cast<int>(i) ? 1 : 0);
}

void RadialMenuView::layersChanged() {
  syncHoverSprings();
  open_.setTarget(model_.isOpen() ? 1 : 0);
  // The panel hides at once on closing, so the next opening grows from the closed state.
  if (!model_.isOpen()) open_.snap(0);
  if (footer_) footer_->setVisible(hasFooter() && model_.isOpen());
  if (!translucent()) settleAnimations();
  layersDirty_ = true;
  startAnimating();
  update();
}

void RadialMenuView::ringsChanged() {
  if (const std::optional<QPointF> point = model_.gesturePoint()) {
    gestureX_.setTarget(point->x());
    gestureY_.setTarget(point->y());
    if (!gestureShown_) {
      gestureX_.snap(point->x());
      gestureY_.snap(point->y());
    }
    gestureShown_ = true;
    startAnimating();
  } else {
    gestureShown_ = false;
  }
  update(ringsDirtyRect());
}

QRect RadialMenuView::ringsNow() const {
  QRectF area;
  if (model_.gesturePoint()) {
    const QPointF at(gestureX_.value(), gestureY_.value());
    area |= QRectF(at.x() - kGestureRingSide / 2, at.y() - kGestureRingSide / 2, kGestureRingSide, kGestureRingSide);
  }
  const int count = static_cast<int>(model_.items().size());
  if (const std::optional<int> hovered = model_.hoveredIndex(); hovered && *hovered < count) {
    const QPointF centre = kRingCentre + directionOf(RadialWedgeShape::middleDeg(*hovered, count), kLabelRadius + kPushOut);
    area |= QRectF(centre.x() - kDwellRingSide / 2, centre.y() - kDwellRingSide / 2, kDwellRingSide, kDwellRingSide);
  }
  // Pen widths and antialiasing reach a little past the boxes.
  return area.toAlignedRect().adjusted(-3, -3, 3, 3);
}

QRect RadialMenuView::ringsDirtyRect() const {
  // While the ring grows or shrinks its picture is scaled: everything moves.
  if (open_.value() != 1) return QRect(0, 0, kRingSide, kRingSide);
  return ringsNow() | ringsPainted_;
}

void RadialMenuView::settleAnimations() {
  open_.snap(open_.target());
  gestureX_.snap(gestureX_.target());
  gestureY_.snap(gestureY_.target());
  for (SpringValue& spring : hover_) spring.snap(spring.target());
  layersDirty_ = true;
}

void RadialMenuView::startAnimating() {
  if (frames_.isActive()) return;
  sinceFrame_.start();
  frames_.start();
}

void RadialMenuView::animate() {
  const double dt = std::min(sinceFrame_.restart() / 1000.0, 0.05);
  bool moving = false;
  if (open_.step(dt)) moving = true;
  bool hovering = false;
  for (SpringValue& spring : hover_) hovering = spring.step(dt) || hovering;
  if (hovering) layersDirty_ = true;
  const bool gliding = gestureX_.step(dt) | gestureY_.step(dt);
  moving = moving || hovering || gliding;
  if (moving && !hovering && open_.settled() && open_.value() == 1)
    update(ringsDirtyRect());
  else
    update();
  if (!moving) frames_.stop();
}

void RadialMenuView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  paintFrame(painter, layersDirty_);
}

void RadialMenuView::paintFrame(QPainter& painter, bool rebuild) {
  if (rebuild || layers_.isNull()) rebuildLayers();
  const double shown = std::clamp(open_.value(), 0.0, 1.0);
  if (shown <= 0) return;
  painter.save();
  // Once open and settled the cache is copied as it stands (no transform, no opacity): the cheap
  // path every per-tick repaint takes.
  if (shown < 1 || open_.value() != 1) {
    painter.setOpacity(shown);
    const double scale = 0.86 + 0.14 * open_.value();
    painter.translate(kRingCentre);
    painter.scale(scale, scale);
    painter.translate(-kRingCentre);
  }
  painter.drawImage(QPointF(0, 0), layers_);
  painter.setRenderHint(QPainter::Antialiasing);
  paintDwellRing(painter);
  paintGestureRing(painter);
  painter.restore();
  ringsPainted_ = ringsNow();
}

void RadialMenuView::rebuildLayers() {
  const qreal ratio = devicePixelRatioF();
  if (layers_.size() != QSize(kRingSide, kRingSide) * ratio) {
    layers_ = QImage(QSize(kRingSide, kRingSide) * ratio, QImage::Format_ARGB32_Premultiplied);
    layers_.setDevicePixelRatio(ratio);
  }
  layers_.fill(Qt::transparent);
  QPainter p(&layers_);
  p.setRenderHint(QPainter::Antialiasing);
  p.setRenderHint(QPainter::TextAntialiasing);
  // No glass material here: both styles draw the solid base with the hover highlight.
  paintBase(p);
  paintHighlight(p);
  paintLabels(p);
  paintHub(p);
  layersDirty_ = false;
}

void RadialMenuView::paintBase(QPainter& p) const {
  const int count = static_cast<int>(model_.items().size());
  for (int i = 0; i < count; ++i) {
    const QPainterPath path = RadialWedgeShape::wedge(i, count).path(kRingCentre);
    p.fillPath(path, QColor(0, 0, 0, 179));
    p.strokePath(path, QPen(radialTint(Qt::white, 0.16), 1));
  }
  const QRectF hub(kCentre - kHubDiameter / 2, kCentre - kHubDiameter / 2, kHubDiameter, kHubDiameter);
  p.setPen(Qt::NoPen);
  p.setBrush(radialTint(Qt::black, 0.78));
  p.drawEllipse(hub);
  p.setPen(QPen(radialTint(Qt::white, 0.18), 1));
  p.setBrush(Qt::NoBrush);
  p.drawEllipse(hub.adjusted(0.5, 0.5, -0.5, -0.5));
}

void RadialMenuView::paintHighlight(QPainter& p) const {
  const int count = static_cast<int>(model_.items().size());
  for (int i = 0; i < count && i < static_cast<int>(hover_.size()); ++i) {
    const double amount = std::clamp(hover_[static_cast<std::size_t>(i)].value(), 0.0, 1.0);
    if (amount <= 0.001) continue;
    const QColor c = paletteColor(i);
    const QPointF offset = directionOf(RadialWedgeShape::middleDeg(i, count), kPushOut * amount);
    const QPainterPath path = RadialWedgeShape::wedge(i, count).path(kRingCentre + offset);
    p.save();
    p.setOpacity(amount);
    p.fillPath(path, radialTint(c, 0.2));
    p.strokePath(path, QPen(radialTint(c, 0.9), 1.5));
    p.restore();
  }
}

void RadialMenuView::paintLabels(QPainter& p) const {
  const int count = static_cast<int>(model_.items().size());
  QFont font = p.font();
  font.setBold(true);
  font.setPixelSize(12);
  for (int i = 0; i < count; ++i) {
    const RadialMenuItem& item = *model_.items()[static_cast<std::size_t>(i)];
    const double amount = i < static_cast<int>(hover_.size()) ? hover_[static_cast<std::size_t>(i)].value() : 0;
    const double m = RadialWedgeShape::middleDeg(i, count);
    const QPointF centre = kRingCentre + directionOf(m, kLabelRadius) + directionOf(m, kPushOut * amount);
    QFont fitted = font;
    const int width = QFontMetrics(fitted).horizontalAdvance(item.title);
    if (width > 62) fitted.setPixelSize(std::max(8, static_cast<int>(12 * std::max(0.7, 62.0 / width))));
    const bool symbol = item.systemImage && Symbols::known(*item.systemImage);
    const double textHeight = QFontMetrics(fitted).height();
    const double total = (symbol ? 20 + 3 : 0) + textHeight;
    double top = centre.y() - total / 2;
    if (symbol) {
      Symbols::paint(p, *item.systemImage, QRectF(centre.x() - 10, top, 20, 20), Qt::white);
      top += 23;
    }
    p.setFont(fitted);
    p.setPen(Qt::white);
    const QString shown = QFontMetrics(fitted).elidedText(item.title, Qt::ElideRight, 62);
    p.drawText(QRectF(centre.x() - 31, top, 62, textHeight), Qt::AlignCenter | Qt::TextSingleLine, shown);
  }
}

void RadialMenuView::paintHub(QPainter& p) const {
  const QString title = model_.title().isEmpty() ? localized(QStringLiteral("Menu")) : model_.title();
  QString hint = localized(QStringLiteral("Point ok"));
  if (model_.hoveredIndex())
    hint = localized(model_.isConfirming() ? QStringLiteral("Confirming") : QStringLiteral("Do O"));
  QFont titleFont = p.font();
  titleFont.setBold(true);
  titleFont.setPixelSize(14);
  QFont hintFont = p.font();
  hintFont.setPixelSize(10);
  const double textCentreY = kCentre + 39;
  const QRectF titleBox(kCentre - 52, textCentreY - 16, 104, 18);
  const QRectF hintBox(kCentre - 52, textCentreY + 3, 104, 14);
  p.setPen(Qt::white);
  p.setFont(titleFont);
  p.drawText(titleBox, Qt::AlignCenter | Qt::TextSingleLine, QFontMetrics(titleFont).elidedText(title, Qt::ElideRight, 104));
  p.save();
  p.setOpacity(0.7);
  p.setFont(hintFont);
  p.drawText(hintBox, Qt::AlignCenter | Qt::TextSingleLine, QFontMetrics(hintFont).elidedText(hint, Qt::ElideRight, 104));
  p.restore();
}

void RadialMenuView::paintDwellRing(QPainter& p) const {
  const std::optional<int> hovered = model_.hoveredIndex();
  const int count = static_cast<int>(model_.items().size());
  if (!hovered || *hovered >= count) return;
  const double m = RadialWedgeShape::middleDeg(*hovered, count);
  const QPointF centre = kRingCentre + directionOf(m, kLabelRadius + kPushOut);
  const QRectF box(centre.x() - kDwellRingSide / 2 + 2, centre.y() - kDwellRingSide / 2 + 2, kDwellRingSide - 4,
                   kDwellRingSide - 4);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(radialTint(Qt::white, 0.22), 3));
  p.drawEllipse(box);
  const double progress = std::clamp(model_.dwellProgress(), 0.0, 1.0);
  if (progress <= 0) return;
  p.setPen(QPen(QColor(52, 199, 89), 4, Qt::SolidLine, Qt::RoundCap));
  // From the top, clockwise.
  p.drawArc(box, 90 * 16, -static_cast<int>(std::lround(progress * 360 * 16)));
}

void RadialMenuView::paintGestureRing(QPainter& p) const {
  const std::optional<QPointF> point = model_.gesturePoint();
  if (!point) return;
  // The colour follows the model's point; the drawn place glides after it.
  const double distance = std::hypot(point->x() - kCentre, point->y() - kCentre);
  const QPointF at(gestureX_.value(), gestureY_.value());
  const QRectF box(at.x() - kGestureRingSide / 2 + 1.5, at.y() - kGestureRingSide / 2 + 1.5, kGestureRingSide - 3,
                   kGestureRingSide - 3);
  p.setPen(Qt::NoPen);
  p.setBrush(radialTint(Qt::white, 0.06));
  p.drawEllipse(box);
  p.setBrush(Qt::NoBrush);
  p.setPen(QPen(distance > 200 ? QColor(255, 149, 0) : radialTint(Qt::white, 0.92), 3));
  p.drawEllipse(box);
}

#include "interaction/view/radial_menu_view.h"

#include <QGraphicsOpacityEffect>
#include <QPaintEvent>
#include <QPainter>
#include <cmath>

#include "interaction/view/radial_wedge_shape.h"
#include "usage/view/usage_footer_view.h"
#include "platform/x11/compositor_watch.h"
#include "kit/widgets/floating_panel.h"
#include "kit/localization_manager.h"
#include "usage/usage_store.h"

namespace {

using Painter = RadialMenuPainter;

// The mascot plays at the sprite player's load limit, twice the box it is drawn in.
constexpr double kMascotFrameHeight = 192;

QRect around(const QRectF& area, int margin) { return area.toAlignedRect().adjusted(-margin, -margin, margin, margin); }

}  // namespace

RadialMenuView::RadialMenuView(RadialMenuModel& model, UsageStore& usage, QWidget* parent,
                               CompositingQuery compositing)
    : QWidget(parent),
      model_(model),
      usage_(usage),
      compositing_(compositing ? std::move(compositing) : CompositingQuery([] {
        return CompositorWatch::shared().isActive();
      })),
      mascot_(SpriteAnimationID::idle, SpritePlayback::Playback::automatic, false, 1, kMascotFrameHeight) {
  FloatingPanel::configureClickThrough(this);
  setWindowTitle(QStringLiteral("ambrel radial menu"));
  frames_.setInterval(16);
  frames_.setTimerType(Qt::PreciseTimer);
  connect(&frames_, &QTimer::timeout, this, &RadialMenuView::animate);
  connect(&model_, &RadialMenuModel::layersChanged, this, &RadialMenuView::layersChanged);
  connect(&model_, &RadialMenuModel::ringsChanged, this, &RadialMenuView::ringsChanged);
  connect(&mascot_, &SpritePlayback::frameChanged, this, &RadialMenuView::mascotFrameChanged);
  connect(&CompositorWatch::shared(), &CompositorWatch::activeChanged, this, [this] { relayout(); });
  // The footer comes and goes with the two provider switches.
  connect(&usage_, &UsageStore::claudeEnabledChanged, this, [this] { relayout(); });
  connect(&usage_, &UsageStore::cursorEnabledChanged, this, [this] { relayout(); });
  relayout();
}

RadialMenuView::~RadialMenuView() = default;

bool RadialMenuView::hasFooter() const { return usage_.anyEnabled(); }

bool RadialMenuView::translucent() const { return compositing_(); }

void RadialMenuView::relayout() {
  const int height = hasFooter() ? kFullHeight : kRingSide;
  setFixedSize(kRingSide, height);
  if (hasFooter() && !footer_) {
    footer_ = new UsageFooterView(usage_, model_.style(), this);
    footerFade_ = new QGraphicsOpacityEffect(footer_);
    footer_->setGraphicsEffect(footerFade_);
  }
  if (footer_) footer_->setStyle(model_.style());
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

void RadialMenuView::placeFooter() {
  if (!footer_) return;
  footer_->setVisible(hasFooter() && model_.isOpen());
  const double shown = std::clamp(footerOpen_.value(), 0.0, 1.0);
  const int y = kRingSide + kFooterGap + static_cast<int>(std::lround(kFooterDrop * (1 - footerOpen_.value())));
  footer_->move((kRingSide - UsageFooterView::kWidth) / 2, y);
  footerFade_->setOpacity(shown);
  // Fully shown, the footer paints straight to the window rather than through the effect.
  footerFade_->setEnabled(shown < 1);
}

double RadialMenuView::footerOpacity() const {
  if (!footer_ || footer_->isHidden()) return 0;
  return footerFade_->isEnabled() ? footerFade_->opacity() : 1;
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

std::vector<double> RadialMenuView::hoverAmounts() const {
  std::vector<double> amounts;
  amounts.reserve(hover_.size());
  for (const SpringValue& spring : hover_) amounts.push_back(spring.value());
  return amounts;
}

void RadialMenuView::layersChanged() {
  syncHoverSprings();
  const double target = model_.isOpen() ? 1 : 0;
  open_.setTarget(target);
  footerOpen_.setTarget(target);
  // The panel hides at once on closing, so the next opening grows from the closed state.
  if (!model_.isOpen()) {
    open_.snap(0);
    footerOpen_.snap(0);
  }
  mascot_.setPlaying(model_.isOpen());
  if (!translucent()) settleAnimations();
  placeFooter();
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

void RadialMenuView::mascotFrameChanged() {
  if (!model_.isOpen()) return;
  if (openAndSettled())
    update(around(Painter::mascotBox(), 1));
  else
    update(0, 0, kRingSide, kRingSide);
}

bool RadialMenuView::openAndSettled() const { return open_.value() == 1 && open_.settled(); }

QRect RadialMenuView::ringsNow() const {
  QRectF area;
  if (model_.gesturePoint()) {
    const QPointF at(gestureX_.value(), gestureY_.value());
    const double side = Painter::kGestureRingSide;
    area |= QRectF(at.x() - side / 2, at.y() - side / 2, side, side);
  }
  const int count = static_cast<int>(model_.items().size());
  if (const std::optional<int> hovered = model_.hoveredIndex(); hovered && *hovered < count) {
    const QPointF centre = Painter::dwellRingCentre(*hovered, count);
    const double side = Painter::kDwellRingSide;
    area |= QRectF(centre.x() - side / 2, centre.y() - side / 2, side, side);
  }
  // Pen widths, antialiasing and the hand ring's shadow reach a little past the boxes.
  return around(area, 4);
}

QRect RadialMenuView::ringsDirtyRect() const {
  // While the ring grows or shrinks its picture is scaled: everything moves.
  if (open_.value() != 1) return QRect(0, 0, kRingSide, kRingSide);
  return ringsNow() | ringsPainted_;
}

void RadialMenuView::settleAnimations() {
  open_.snap(open_.target());
  footerOpen_.snap(footerOpen_.target());
  gestureX_.snap(gestureX_.target());
  gestureY_.snap(gestureY_.target());
  for (SpringValue& spring : hover_) spring.snap(spring.target());
  placeFooter();
  layersDirty_ = true;
}

void RadialMenuView::startAnimating() {
  if (frames_.isActive()) return;
  sinceFrame_.start();
  frames_.start();
}

void RadialMenuView::animate() {
  if (!advanceAnimations(std::min(sinceFrame_.restart() / 1000.0, 0.05))) frames_.stop();
}

bool RadialMenuView::advanceAnimations(double seconds) {
  // A spring's last step snaps it onto its target and reports rest: what changed is compared.
  auto stepped = [seconds](SpringValue& spring) {
    const double before = spring.value();
    return spring.step(seconds) || spring.value() != before;
  };
  const bool opening = stepped(open_);
  const bool footerMoving = stepped(footerOpen_);
  if (footerMoving) placeFooter();
  bool hovering = false;
  for (SpringValue& spring : hover_) hovering = stepped(spring) || hovering;
  if (hovering) layersDirty_ = true;
  // Both springs step, whichever is still moving.
  const bool glidingX = stepped(gestureX_);
  const bool glidingY = stepped(gestureY_);
  const bool gliding = glidingX || glidingY;
  const bool moving = opening || hovering || gliding || footerMoving;
  if (moving && !hovering && !opening && openAndSettled())
    update(ringsDirtyRect());
  else if (moving)
    update();
  return moving;
}

void RadialMenuView::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  painter.fillRect(rect(), Qt::transparent);
  painter.setCompositionMode(QPainter::CompositionMode_SourceOver);
  paintFrame(painter, layersDirty_);
}

QString RadialMenuView::hubTitle() const {
  return model_.title().isEmpty() ? localized(QStringLiteral("Menu")) : model_.title();
}

QString RadialMenuView::hubHint() const {
  if (!model_.hoveredIndex()) return localized(QStringLiteral("Point ok"));
  return localized(model_.isConfirming() ? QStringLiteral("Confirming") : QStringLiteral("Do O"));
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
    painter.translate(Painter::ringCentre());
    painter.scale(scale, scale);
    painter.translate(-Painter::ringCentre());
  }
  painter.drawImage(QPointF(0, 0), layers_);
  const qreal ratio = layers_.devicePixelRatio();
  mascot_.paint(painter, Painter::mascotBox());
  painter_.paintHubText(painter);
  painter.setRenderHint(QPainter::Antialiasing);
  const int count = static_cast<int>(model_.items().size());
  if (const std::optional<int> hovered = model_.hoveredIndex(); hovered && *hovered < count)
    painter_.paintDwellRing(painter, *hovered, count, model_.dwellProgress());
  if (const std::optional<QPointF> point = model_.gesturePoint()) {
    // The colour follows the model's point; the drawn place glides after it.
    const double distance = std::hypot(point->x() - Painter::kCentre, point->y() - Painter::kCentre);
    painter_.paintGestureRing(painter, QPointF(gestureX_.value(), gestureY_.value()), distance > 200, ratio);
  }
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
  const int count = static_cast<int>(model_.items().size());
  const std::vector<double> hover = hoverAmounts();
  painter_.paintBase(p, count);
  painter_.paintHighlight(p, count, hover);
  painter_.paintLabels(p, model_.items(), hover, ratio);
  // Drawn over the mascot, so not into this picture; its texts change with these layers.
  painter_.setHubText(hubTitle(), hubHint(), ratio);
  layersDirty_ = false;
}

#include "interaction/view/radial_menu_controller.h"

#include <QScreen>
#include <algorithm>
#include <cmath>
#include <numbers>

#include "interaction/view/radial_menu_view.h"
#include "kit/widgets/floating_panel.h"
#include "kit/app_screen.h"
#include "kit/desktop_coordinates.h"
#include "usage/usage_store.h"

RadialMenuController::RadialMenuController(UsageStore* usage)
    : ownUsage_(usage ? nullptr : std::make_unique<UsageStore>(UsageStore::Seams::inert())), usage_(usage ? usage : ownUsage_.get()) {}

RadialMenuController::~RadialMenuController() = default;

bool RadialMenuController::update(bool openTrigger, bool heldRaw, bool confirmRaw, std::optional<QPointF> pointer,
                                  std::optional<QPointF> handPos, bool closeRequested, double now) {
  lastNow_ = now;
  if (closeRequested && model_.isOpen()) {
    close();
    return true;
  }
  if (heldRaw) {
    lastHeld_ = now;
    releasedSince_.reset();
  } else {
    if (!releasedSince_) releasedSince_ = now;
    if (now - *releasedSince_ >= releaseMin) lockedAfterSelect_ = false;
  }
  const double sinceHeld = now - lastHeld_;
  if (model_.isOpen()) {
    if (sinceHeld < holdGrace) {
      if (!origin_) engage(pointer, now);
      hover(pointer, confirmRaw, now);
    } else {
      // The hold lapsed: nothing is steered until it returns, re-centred where the fingertip is.
      clearSteering();
      origin_.reset();
      if (sinceHeld > autoCloseDelay) close();
    }
  } else if (openTrigger && !lockedAfterSelect_ && now >= toggleCooldownUntil_) {
    open(handPos, now);
    engage(pointer, now);
  }
  return false;
}

void RadialMenuController::clearSteering() {
  model_.setHoveredIndex(std::nullopt);
  model_.setDwellProgress(0);
  model_.setConfirming(false);
  model_.setGesturePoint(std::nullopt);
  gestureEMA_.reset();
  confirmTarget_.reset();
  dwellStart_.reset();
}

void RadialMenuController::open(std::optional<QPointF> handPos, double now) {
  stack_.clear();
  model_.setItems(root);
  model_.setTitle(QString());
  model_.setOpen(true);
  model_.setHoveredIndex(std::nullopt);
  model_.setDwellProgress(0);
  toggleCooldownUntil_ = now + toggleCooldown;
  showPanel(screenPoint(appearAtHand ? handPos : std::nullopt));
}

QPointF RadialMenuController::screenPoint(std::optional<QPointF> hand) {
  QScreen* screen = AppScreen::current();
  if (!screen) return {0, 0};
  const QRectF frame = screen->geometry();
  if (!hand) return frame.center();
  // The hand's place in the y-up space of the screen, limited to 200 inside each edge.
  const QPointF bottomLeft = DesktopCoordinates::toBottomLeft(frame.bottomLeft());
  const double minX = bottomLeft.x(), minY = bottomLeft.y();
  const double maxX = minX + frame.width(), maxY = minY + frame.height();
  const double handX = mirrorX ? 1 - hand->x() : hand->x();
  double x = minX + handX * frame.width();
  double y = minY + hand->y() * frame.height();
  x = std::min(std::max(x, minX + edgeInset), maxX - edgeInset);
  y = std::min(std::max(y, minY + edgeInset), maxY - edgeInset);
  return DesktopCoordinates::toQt(QPointF(x, y));
}

QRect RadialMenuController::panelFrame(const QPointF& centre) const {
  const int height = usage_->anyEnabled() ? RadialMenuView::kFullHeight : RadialMenuView::kRingSide;
  return QRect(static_cast<int>(std::lround(centre.x() - panelHalf)), static_cast<int>(std::lround(centre.y() - panelHalf)),
               RadialMenuView::kRingSide, height);
}

void RadialMenuController::showPanel(const QPointF& at) {
  if (!panel_) panel_ = std::make_unique<RadialMenuView>(model_, *usage_);
  panel_->setGeometry(panelFrame(at));
  panel_->relayout();
  FloatingPanel::orderFront(panel_.get());
  usage_->start();
  usage_->refreshNow();
}

void RadialMenuController::engage(std::optional<QPointF> pointer, double now) {
  origin_ = pointer;
  armAt_ = now + settle;
  confirmTarget_.reset();
  dwellStart_.reset();
  model_.setHoveredIndex(std::nullopt);
  model_.setDwellProgress(0);
  model_.setConfirming(false);
}

void RadialMenuController::hover(std::optional<QPointF> pointer, bool confirming, double now) {
  if (!pointer || !origin_ || now < armAt_) {
    model_.setDwellProgress(0);
    model_.setGesturePoint(std::nullopt);
    gestureEMA_.reset();
    return;
  }
  const QPointF d = *pointer - *origin_;
  QPointF v(-d.x() * gestureScale, -d.y() * gestureScale);
  const double length = std::hypot(v.x(), v.y());
  if (length > gestureLimit) v *= gestureLimit / length;
  QPointF q = QPointF(panelHalf, panelHalf) + v;
  if (gestureEMA_) q = *gestureEMA_ + (q - *gestureEMA_) * smoothing;
  gestureEMA_ = q;
  model_.setGesturePoint(q);

  if (confirming) {
    if (!confirmTarget_) {
      if (!model_.hoveredIndex()) return;
      confirmTarget_ = model_.hoveredIndex();
      dwellStart_ = now;
      model_.setDwellProgress(0);
      model_.setConfirming(true);
    }
    if (model_.hoveredIndex() != confirmTarget_) model_.setHoveredIndex(confirmTarget_);
    const double elapsed = dwellStart_ ? now - *dwellStart_ : 0;
    model_.setDwellProgress(std::min(elapsed / dwellDuration, 1.0));
    if (elapsed >= dwellDuration) activate(*confirmTarget_);
    return;
  }
  confirmTarget_.reset();
  dwellStart_.reset();
  model_.setConfirming(false);
  model_.setDwellProgress(0);

  const double r = std::hypot(d.x(), d.y());
  const int n = static_cast<int>(model_.items().size());
  if (r < deadzone || n == 0) {
    model_.setHoveredIndex(std::nullopt);
    hoverPending_.reset();
    return;
  }
  double theta = std::atan2(-d.x(), d.y());
  if (theta < 0) theta += 2 * std::numbers::pi;
  // A direction on a boundary belongs to the next wedge clockwise; the nudge keeps a boundary
  // that rounding put a hair short of it there too.
  const int k = static_cast<int>(std::lround(n * theta / (2 * std::numbers::pi) + 1e-9)) % n;
  if (model_.hoveredIndex() == k) {
    hoverPending_.reset();
    return;
  }
  if (hoverPending_ != k) {
    hoverPending_ = k;
    hoverPendingAt_ = now;
  }
  if (now - hoverPendingAt_ >= hoverCommit) {
    model_.setHoveredIndex(k);
    hoverPending_.reset();
  }
}

void RadialMenuController::activate(int index) {
  if (index < 0 || index >= static_cast<int>(model_.items().size())) return;
  const std::shared_ptr<RadialMenuItem> item = model_.items()[static_cast<std::size_t>(index)];
  confirmTarget_.reset();
  dwellStart_.reset();
  model_.setDwellProgress(0);
  model_.setConfirming(false);
  switch (item->kind) {
    case RadialMenuItem::Kind::submenu:
      enter(item->children, item->title);
      break;
    case RadialMenuItem::Kind::run:
      lockedAfterSelect_ = true;
      close();
      if (item->action) item->action();
      break;
    case RadialMenuItem::Kind::close:
      lockedAfterSelect_ = true;
      close();
      break;
    case RadialMenuItem::Kind::back:
      pop();
      break;
  }
}

void RadialMenuController::enter(const RadialMenuItems& items, const QString& title) {
  stack_.emplace_back(model_.items(), model_.title());
  model_.setItems(items);
  model_.setTitle(title);
  recenter();
}

void RadialMenuController::pop() {
  if (stack_.empty()) return close();
  auto [items, title] = stack_.back();
  stack_.pop_back();
  model_.setItems(items);
  model_.setTitle(title);
  recenter();
}

void RadialMenuController::recenter() {
  origin_.reset();
  model_.setHoveredIndex(std::nullopt);
  model_.setDwellProgress(0);
  model_.setConfirming(false);
  confirmTarget_.reset();
  dwellStart_.reset();
}

void RadialMenuController::close() {
  model_.setOpen(false);
  clearSteering();
  if (panel_) FloatingPanel::orderOut(panel_.get());
  toggleCooldownUntil_ = lastNow_ + toggleCooldown;
}

#include "screen/view/loupe_overlay_controller.h"

#include <QScreen>
#include <QWidget>

#include "screen/view/loupe_overlay_view.h"
#include "platform/x11/compositor_watch.h"
#include "kit/widgets/floating_panel.h"
#include "kit/app_screen.h"

LoupeOverlayController::LoupeOverlayController(QObject* parent) : QObject(parent) {
  connect(&CompositorWatch::shared(), &CompositorWatch::activeChanged, this, &LoupeOverlayController::applyMask);
  connect(&model_, &GlobalLoupeModel::changed, this, &LoupeOverlayController::applyMask);
}

LoupeOverlayController::~LoupeOverlayController() { delete panel_.data(); }

QWidget* LoupeOverlayController::panel() const { return panel_; }
LoupeOverlayView* LoupeOverlayController::view() const { return view_; }

void LoupeOverlayController::show(const QImage& image, double scale, LoupeStyle style) {
  model_.setImage(image);
  model_.setScale(scale);
  model_.setStyle(style);
  model_.setActive(true);
  updateVisibility();
}

void LoupeOverlayController::update(QPointF center) { model_.setCenter(center); }

void LoupeOverlayController::setHold(double progress, QPointF at) {
  model_.setHoldProgress(progress);
  model_.setHoldCenter(at);
  updateVisibility();
}

void LoupeOverlayController::hide() {
  model_.setActive(false);
  model_.setImage(std::nullopt);
  model_.setHoldProgress(0);
  updateVisibility();
}

void LoupeOverlayController::updateVisibility() {
  const bool wanted = model_.active() || model_.holdProgress() > 0;
  if (!wanted) {
    if (shown_ && panel_) FloatingPanel::orderOut(panel_);
    shown_ = false;
    return;
  }
  if (shown_) return;
  QScreen* screen = AppScreen::current();
  if (!screen) return;
  if (!panel_) {
    auto* panel = new QWidget;
    panel->setObjectName(QStringLiteral("LoupeOverlay"));
    panel->setWindowTitle(QStringLiteral("Ambrel Magnifier"));
    FloatingPanel::configure(panel);
    FloatingPanel::setIgnoresMouseEvents(panel, true);
    view_ = new LoupeOverlayView(&model_, panel);
    panel_ = panel;
  }
  panel_->setGeometry(screen->geometry());
  view_->setGeometry(QRect(QPoint(0, 0), screen->geometry().size()));
  applyMask();
  FloatingPanel::orderFront(panel_);
  shown_ = true;
}

void LoupeOverlayController::applyMask() {
  if (!panel_ || !view_) return;
  if (CompositorWatch::shared().isActive()) {
    panel_->clearMask();
    return;
  }
  const QRegion drawn = view_->drawnRegion();
  panel_->setMask(drawn.isEmpty() ? QRegion(0, 0, 1, 1) : drawn);
}

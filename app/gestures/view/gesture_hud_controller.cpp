#include "gestures/view/gesture_hud_controller.h"

#include <QMouseEvent>
#include <QScreen>
#include <QWidget>
#include <cmath>

#include "gestures/hand_engine.h"
#include "gestures/hud_scale.h"
#include "gestures/view/gesture_hud_view.h"
#include "kit/app_screen.h"
#include "kit/widgets/floating_panel.h"

namespace {

QSize hudPanelSize(double s) {
  return QSizeF(GestureHUDView::panelWidth * s, GestureHUDView::panelHeight * s).toSize();
}

}  // namespace

GestureHUDController::GestureHUDController(HUDScale* scale, QObject* parent)
    : QObject(parent), scale_(scale ? scale : &HUDScale::shared()) {}

GestureHUDController::~GestureHUDController() { delete panel_.data(); }

QWidget* GestureHUDController::panel() const { return panel_; }

bool GestureHUDController::isPanelVisible() const { return panel_ && panel_->isVisible(); }

QPointF GestureHUDController::topLeftPoint() const {
  const QScreen* screen = AppScreen::current();
  if (!screen) return QPointF(100, 100);
  const QRectF visible(screen->availableGeometry());
  const double s = scale_->value();
  return QPointF(visible.right() + 1 - 16 - GestureHUDView::cardWidth * s - GestureHUDView::margin * s,
                 visible.top() + 241 + 16 - GestureHUDView::margin * s);
}

void GestureHUDController::show(HandEngine* handEngine, GestureController* gestureController, bool hasPending,
                                bool hookConnected) {
  if (panel_ && view_) {
    const std::pair<bool, bool> params{hasPending, hookConnected};
    const bool rebuild = !resizing_ && !targetEditing_ && lastParams_ != params;
    if (rebuild) buildView(handEngine, gestureController, hasPending, hookConnected);
    // The runtime calls this on every tick: a shown panel, always on top already, is not raised
    // again each time (a restack per tick, and most of the cost of an unchanged call).
    const bool wasShown = shown_ && panel_->isVisible();
    shown_ = true;
    if (!wasShown) FloatingPanel::orderFront(panel_);
    if (rebuild || !wasShown) Q_EMIT changed();
    return;
  }
  shown_ = true;
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("GestureHUD"));
  panel->setWindowTitle(QStringLiteral("Ambrel Gesture HUD"));
  FloatingPanel::configure(panel);
  panel->resize(hudPanelSize(scale_->value()));
  panel->installEventFilter(this);
  panel_ = panel;
  buildView(handEngine, gestureController, hasPending, hookConnected);
  panel->move(topLeftPoint().toPoint());
  connect(scale_, &HUDScale::valueChanged, this, &GestureHUDController::applyMask);
  connect(scale_, &HUDScale::gripVisibleChanged, this, &GestureHUDController::applyMask);
  applyMask();
  FloatingPanel::orderFront(panel);
  Q_EMIT changed();
}

void GestureHUDController::buildView(HandEngine* handEngine, GestureController* gestureController, bool hasPending,
                                     bool hookConnected) {
  lastParams_ = std::make_pair(hasPending, hookConnected);
  delete view_;
  view_ = new GestureHUDView(handEngine, gestureController, hasPending, hookConnected, scale_, panel_);
  view_->installEventFilter(this);
  if (hands_ != handEngine) {
    if (hands_) disconnect(hands_, nullptr, this, nullptr);
    hands_ = handEngine;
    if (hands_) connect(hands_, &HandEngine::runningChanged, this, &GestureHUDController::cameraChanged);
  }
  QPointer<GestureHUDController> self(this);
  view_->onClose = [self] {
    if (self && self->onCloseCamera) self->onCloseCamera();
  };
  view_->onTargetEditingStateChanged = [self](bool editing) {
    if (!self) return;
    self->targetEditing_ = editing;
    if (editing) self->scale_->setGripVisible(false);
  };
  view_->onResize = [self](double requested) {
    if (self) self->applyScale(requested);
  };
  view_->onResizeStarted = [self] {
    if (self) self->resizing_ = true;
  };
  view_->onResizeEnded = [self] {
    if (!self) return;
    self->resizing_ = false;
    self->scale_->save();
  };
  view_->move(0, 0);
  view_->show();
}

void GestureHUDController::cameraChanged() {
  // An edit under way ends when the camera stops: the view would no longer be rebuilt otherwise.
  if (hands_ && !hands_->isRunning()) endEditing();
}

void GestureHUDController::endEditing() {
  if (view_) view_->endTargetEditing();
  targetEditing_ = false;
}

void GestureHUDController::hide() {
  endEditing();
  shown_ = false;
  if (panel_) FloatingPanel::orderOut(panel_);
  scale_->setGripVisible(false);
  pressOrigin_.reset();
  movePress_.reset();
  Q_EMIT changed();
}

void GestureHUDController::moveToDefaultPlace() {
  if (panel_) panel_->move(topLeftPoint().toPoint());
}

void GestureHUDController::setHideOnScreenShare(bool hide) { hideOnScreenShare_ = hide; }

QSet<quint64> GestureHUDController::keptWindows() const {
  if (hideOnScreenShare_ || !panel_) return {};
  return {static_cast<quint64>(panel_->winId())};
}

void GestureHUDController::applyScale(double requested) {
  if (!panel_) return;
  QScreen* screen = panel_->screen() ? panel_->screen() : AppScreen::current();
  double upper = HUDScale::maximum;
  QRectF visible;
  if (screen) {
    visible = QRectF(screen->availableGeometry());
    upper = std::min(visible.height() / GestureHUDView::panelHeight, visible.width() / GestureHUDView::panelWidth);
  }
  const double before = scale_->value();
  const double after = scale_->set(requested, upper);
  const QSize size = hudPanelSize(after);
  if (panel_->size() == size) return;
  // The card's top-left corner stays where it is on the screen.
  double x = panel_->x() - GestureHUDView::margin * (after - before);
  double y = panel_->y() - GestureHUDView::margin * (after - before);
  if (screen) {
    x = std::min(std::max(x, visible.left()), std::max(visible.left() + visible.width() - size.width(), visible.left()));
    y = std::min(std::max(y, visible.top()), std::max(visible.top() + visible.height() - size.height(), visible.top()));
  }
  panel_->setGeometry(QRect(QPoint(static_cast<int>(std::lround(x)), static_cast<int>(std::lround(y))), size));
  applyMask();
}

void GestureHUDController::applyMask() {
  if (!panel_) return;
  if (composited()) {
    panel_->clearMask();
    return;
  }
  // Translucent pixels come out black without a compositor: only the card itself is shown, and
  // the grip over its corner while it is drawn.
  const double s = scale_->value();
  QRegion shown(GestureHUDView::cardRect(s).toAlignedRect(), QRegion::Rectangle);
  if (scale_->gripVisible()) shown += QRegion(GestureHUDView::gripRect(s).toAlignedRect(), QRegion::Ellipse);
  panel_->setMask(shown);
}

bool GestureHUDController::eventFilter(QObject* watched, QEvent* event) {
  if ((watched != panel_ && watched != view_) || !panel_) return QObject::eventFilter(watched, event);
  const double s = scale_->value();
  if (event->type() == QEvent::MouseButtonPress) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    if (mouse->button() != Qt::LeftButton) return false;
    const QPointF inPanel = panel_->mapFromGlobal(mouse->globalPosition());
    pressOrigin_.reset();
    if (GestureHUDView::gripToggleZoneContains(inPanel, s)) pressOrigin_ = mouse->globalPosition();
    const bool onPicture = GestureHUDView::cameraRect(s).contains(inPanel);
    const bool onGrip = scale_->gripVisible() && GestureHUDView::gripRect(s).contains(inPanel);
    if (!onPicture && !onGrip && !resizing_ && !targetEditing_) movePress_ = mouse->globalPosition();
    return false;
  }
  if (event->type() == QEvent::MouseMove && movePress_) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    const QPointF moved = mouse->globalPosition() - *movePress_;
    if (std::abs(moved.x()) >= 4 || std::abs(moved.y()) >= 4) {
      movePress_.reset();
      pressOrigin_.reset();  // a move toggles nothing
      FloatingPanel::startSystemMove(panel_);
    }
    return false;
  }
  if (event->type() == QEvent::MouseButtonRelease) {
    auto* mouse = static_cast<QMouseEvent*>(event);
    movePress_.reset();
    if (mouse->button() != Qt::LeftButton || !pressOrigin_) return false;
    const QPointF origin = *pressOrigin_;
    pressOrigin_.reset();
    const QPointF moved = mouse->globalPosition() - origin;
    if (std::abs(moved.x()) < 4 && std::abs(moved.y()) < 4) scale_->setGripVisible(!scale_->gripVisible());
    return false;
  }
  return QObject::eventFilter(watched, event);
}

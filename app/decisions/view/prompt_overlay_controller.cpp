#include "decisions/view/prompt_overlay_controller.h"

#include <QGuiApplication>
#include <QScreen>
#include <QSettings>
#include <QTimer>

#include "kit/widgets/panel_slide_in.h"
#include "kit/widgets/keyable_panel.h"
#include "decisions/view/panel_focus_return.h"
#include "decisions/view/prompt_overlay_view.h"
#include "kit/text/anchor_text.h"
#include "kit/app_screen.h"
#include "kit/desktop_coordinates.h"
#include "kit/widgets/floating_panel.h"

PromptOverlayController::PromptOverlayController(QObject* parent) : QObject(parent) {}

PromptOverlayController::~PromptOverlayController() { delete panel_.data(); }

KeyablePanel* PromptOverlayController::panel() const { return panel_; }
PromptOverlayView* PromptOverlayController::view() const { return view_; }

QRectF PromptOverlayController::placedFrame(const QSizeF& fitting, std::optional<QPointF> anchor,
                                            const QList<ScreenFrames>& screens,
                                            std::optional<qsizetype> current) {
  const ScreenFrames* overlay = AppScreen::overlayFrames(screens, current);
  QPointF a;
  if (anchor) a = *anchor;
  else if (overlay) a = QPointF(overlay->visible.center().x(), overlay->visible.bottom() - 24);
  else a = DesktopCoordinates::toQt(QPointF(400, 40));

  const ScreenFrames* holder = AppScreen::framesHolding(a, screens, overlay);

  QRectF f;
  if (holder) {
    const QRectF v = holder->visible;
    const qreal w = std::min(fitting.width(), v.width() - 32);
    const qreal h = fitting.height();
    f = QRectF(a.x() - w / 2, a.y() - h, w, h);
    if (f.right() > v.right() - 16) f.moveRight(v.right() - 16);
    if (f.left() < v.left() + 16) f.moveLeft(v.left() + 16);
    if (f.top() < v.top() + 16) f.moveTop(v.top() + 16);
    if (f.bottom() > v.bottom() - 16) f.moveBottom(v.bottom() - 16);
  } else {
    f = QRectF(a.x() - fitting.width() / 2, a.y() - fitting.height(), fitting.width(), fitting.height());
  }
  return clampedToVisibleScreen(f, screens, current);
}

QRectF PromptOverlayController::clampedToVisibleScreen(const QRectF& frame, const QList<ScreenFrames>& screens,
                                                       std::optional<qsizetype> current) {
  if (screens.isEmpty()) return frame;
  for (const ScreenFrames& s : screens)
    if (s.visible.intersects(frame)) return frame;
  if (!current || *current >= screens.size()) return frame;
  const QRectF v = screens[*current].visible;
  QRectF f = frame;
  f.moveLeft(v.center().x() - f.width() / 2);
  f.moveBottom(v.bottom() - 24);
  return f;
}

QRectF PromptOverlayController::insideWorkArea(const QRectF& frame, const QList<ScreenFrames>& screens,
                                               std::optional<qsizetype> current) {
  const ScreenFrames* holder = nullptr;
  qreal most = 0;
  for (const ScreenFrames& s : screens) {
    const QRectF shared = s.visible.intersected(frame);
    if (shared.width() * shared.height() > most) {
      most = shared.width() * shared.height();
      holder = &s;
    }
  }
  if (!holder && current && *current < screens.size()) holder = &screens[*current];
  if (!holder) return frame;
  const QRectF v = holder->visible;
  QRectF f = frame;
  if (f.right() > v.right()) f.moveRight(v.right());
  if (f.bottom() > v.bottom()) f.moveBottom(v.bottom());
  if (f.left() < v.left()) f.moveLeft(v.left());
  if (f.top() < v.top()) f.moveTop(v.top());
  return f;
}

QString PromptOverlayController::anchorText(const QPointF& p) { return AnchorText::format(p); }

void PromptOverlayController::show(AppState* appState, HandEngine* handEngine,
                                   GestureController* gestureController, Dictation* dictation,
                                   DenylistCheck policy) {
  const bool wasVisible = panel_ && panel_->isVisible();
  wantsVisible_ = true;
  if (!panel_) makePanel(appState, handEngine, gestureController, dictation, std::move(policy));
  if (wasVisible) {
    relayout();
    FloatingPanel::orderFront(panel_);
    settleLayout();
    return;
  }
  QTimer::singleShot(0, this, [this] {
    if (!wantsVisible_ || !panel_) return;
    relayout();
    if (!panel_->isVisible()) slideInFromBottom();
    settleLayout();
  });
}

void PromptOverlayController::hide() {
  wantsVisible_ = false;
  if (panel_) FloatingPanel::orderOut(panel_);
}

void PromptOverlayController::makePanel(AppState* appState, HandEngine* handEngine,
                                        GestureController* gestureController, Dictation* dictation,
                                        DenylistCheck policy) {
  auto* panel = new KeyablePanel;
  panel->setObjectName(QStringLiteral("PromptOverlayPanel"));
  panel->setWindowTitle(QStringLiteral("Ambrel Decision"));
  panel->resize(760, 160);
  // The panel seldom holds the focus; its header buttons' tooltips show all the same.
  panel->setAttribute(Qt::WA_AlwaysShowToolTips);
  QPointer<PromptOverlayController> self(this);
  auto forward = [self](std::function<void()> PromptOverlayController::*member) {
    return [self, member] {
      if (self && (self.data()->*member)) (self.data()->*member)();
    };
  };
  auto* view = new PromptOverlayView(appState, handEngine, gestureController, dictation, std::move(policy),
                                     forward(&PromptOverlayController::onClose),
                                     forward(&PromptOverlayController::onStopAudio),
                                     forward(&PromptOverlayController::onShowCC), panel);
  auto* focusReturn = new PanelFocusReturn(panel);
  view->onTextFieldPressed = [panel, focusReturn] {
    focusReturn->remember();
    panel->becomeKey();
  };
  view->onBackgroundDragged = [panel] { FloatingPanel::startSystemMove(panel); };
  panel->onMoved = [this] { panelDidMove(); };
  panel_ = panel;
  view_ = view;
}

void PromptOverlayController::relayout() {
  if (!panel_ || !view_) return;
  const QSize fitting = view_->fittingSize();
  if (fitting.width() <= 10 || fitting.height() <= 10) return;
  std::optional<QPointF> anchor;
  if (const auto stored = AppScreen::promptAnchor()) anchor = DesktopCoordinates::toQt(*stored);
  std::optional<qsizetype> current;
  const QList<ScreenFrames> screens = AppScreen::allFrames(&current);
  const QRect frame = placedFrame(QSizeF(fitting), anchor, screens, current).toRect();
  lastAnchorSize_ = frame.size();
  if (panel_->geometry() == frame) return;
  setFrame(frame);
}

void PromptOverlayController::setFrame(const QRect& frame) {
  isProgrammaticMove_ = true;
  lastPlacedPosition_ = frame.topLeft();
  panel_->setGeometry(frame);
  view_->setGeometry(QRect(QPoint(0, 0), frame.size()));
  isProgrammaticMove_ = false;
}

void PromptOverlayController::settleLayout() {
  const int token = ++settleToken_;
  QPointer<PromptOverlayController> self(this);
  for (int delay : {50, 450, 900})
    QTimer::singleShot(delay, this, [self, token] {
      if (!self || token != self->settleToken_ || !self->wantsVisible_ || !self->panel_ ||
          !self->panel_->isVisible() || self->isProgrammaticMove_)
        return;
      self->relayout();
    });
}

void PromptOverlayController::slideInFromBottom() {
  if (!panel_) return;
  const QRect target = panel_->geometry();
  isProgrammaticMove_ = true;
  QPointer<PromptOverlayController> self(this);
  PanelSlideIn::start(panel_, view_, target, slideInMs, this, [self, target] {
    if (!self) return;
    self->lastPlacedPosition_ = target.topLeft();
    self->isProgrammaticMove_ = false;
  });
}

void PromptOverlayController::panelDidMove() {
  if (isProgrammaticMove_ || !panel_) return;
  QRect g = panel_->geometry();
  if (g.size() != lastAnchorSize_) return;
  // The window system confirming our own placement is not a drag.
  if (lastPlacedPosition_ && *lastPlacedPosition_ == g.topLeft()) return;
  // A drag that left part of the prompt off the screen's work area is undone that far.
  std::optional<qsizetype> current;
  const QList<ScreenFrames> screens = AppScreen::allFrames(&current);
  const QRect inside = insideWorkArea(QRectF(g), screens, current).toRect();
  if (inside != g) {
    setFrame(inside);
    g = inside;
  }
  lastPlacedPosition_ = g.topLeft();
  const QPointF bottomCentre(g.x() + g.width() / 2.0, g.y() + g.height());
  QSettings settings;
  settings.setValue(AppScreen::kPromptAnchorKey, anchorText(DesktopCoordinates::toBottomLeft(bottomCentre)));
}

#include "card/view/session_float_controller.h"

#include <QApplication>
#include <QKeyEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "actuation/global_hot_keys.h"
#include "card/cockpit_session.h"
#include "card/view/focus_aware_terminal_view.h"
#include "card/view/session_float_view.h"
#include "card/view/terminal_host.h"
#include "card/view/terminal_keyboard.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/cockpit_layout_state.h"
#include "kit/placement/monitor_anchor.h"
#include "kit/desktop_coordinates.h"
#include "kit/widgets/floating_panel.h"
#include "platform/input/hot_key_modifiers.h"
#include "platform/input/key_event.h"

SessionFloatController::SessionFloatController(const CardViewParts& parts, std::function<void()> revealCockpit,
                                               GlobalHotKeys* hotKeys, QObject* parent)
    : QObject(parent),
      parts_(parts),
      revealCockpit_(std::move(revealCockpit)),
      hotKeys_(hotKeys ? hotKeys : &GlobalHotKeys::shared()) {
  if (!parts_.present()) return;
  // Closing or sleeping the floated card clears the floated id without asking the float.
  connect(parts_.layout.data(), &CockpitLayoutState::floatedSessionIdChanged, this, &SessionFloatController::cardsChanged);
  connect(parts_.registry.data(), &CardRegistry::sessionsChanged, this, &SessionFloatController::cardsChanged);
}

SessionFloatController::~SessionFloatController() {
  removeCloseKey();
  delete panel_;
}

QRect SessionFloatController::toQt(const QRectF& bottomLeftFrame) {
  const QRectF f = bottomLeftFrame.normalized();
  // A frame's top edge is its larger y here.
  const QPointF topLeft = DesktopCoordinates::toQt({f.left(), f.bottom()});
  return QRectF(topLeft, f.size()).toAlignedRect();
}

QRectF SessionFloatController::fromQt(const QRect& qtFrame) {
  const QPointF bottomLeft = DesktopCoordinates::toBottomLeft({qreal(qtFrame.x()), qreal(qtFrame.y() + qtFrame.height())});
  return {bottomLeft, QSizeF(qtFrame.size())};
}

SessionFloatView* SessionFloatController::view() const { return view_; }

QRectF SessionFloatController::frame() const { return panel_ ? fromQt(panel_->geometry()) : QRectF(); }

void SessionFloatController::open(const QUuid& id) {
  if (!parts_.present()) return;
  if (parts_.layout->floatedSessionId() == id) {
    close();
    return;
  }
  if (!parts_.registry->card(id)) return;
  if (parts_.layout->floatedSessionId()) close();
  cachedAnchor_ = anchorProvider ? anchorProvider() : std::nullopt;
  userPlaced_ = false;
  layout_.setCardSize(SessionFloatLayout::kCardSize);
  layout_.setOpacity(SessionFloatLayout::kMaximumOpacity);
  frameBeforeMaximize_.reset();
  parts_.layout->loanTerminalToFloat(id);
  ++mountGeneration_;
  makePanel(id);
  relayout();
  panel_->setWindowOpacity(SessionFloatLayout::clampedOpacity(layout_.opacity()));
  FloatingPanel::orderFront(panel_);
  FloatingPanel::takeFocus(panel_);
  handKeyboard(id, kKeyboardAttempts);
}

void SessionFloatController::close() {
  if (parts_.present()) parts_.layout->setFloatedSessionId(std::nullopt);
  tearDownPanel();
}

void SessionFloatController::makePanel(const QUuid& id) {
  auto* panel = new QWidget;
  panel->setObjectName(QStringLiteral("SessionFloat"));
  panel->setWindowTitle(QStringLiteral("Session Float"));
  FloatingPanel::configure(panel);
  auto* box = new QVBoxLayout(panel);
  box->setContentsMargins(0, 0, 0, 0);
  view_ = new SessionFloatView(parts_.registry->card(id), parts_, &layout_, parts_.layout->terminalFontSize(), mountGeneration_,
                               panel);
  box->addWidget(view_);
  panel_ = panel;
  shownCard_ = id;
  wireView();
  const std::optional<QRectF> placed = placement();
  setFrame(placed ? *placed : QRectF(QPointF(0, 0), layout_.cardSize()));
  panel_->installEventFilter(this);
  installCloseKey();
}

void SessionFloatController::wireView() {
  QPointer<SessionFloatController> self(this);
  view_->onOpenCockpit = [self] { if (self) self->openInCockpit(); };
  view_->onClose = [self] { if (self) self->close(); };
  view_->onResizeBegin = [self](QPointF point) { if (self) self->beginResize(point); };
  view_->onResizeDrag = [self](QPointF point) { if (self) self->dragResize(point); };
  view_->onResizeEnd = [self] { if (self) self->endResize(); };
  view_->onResizeReset = [self] { if (self) self->resetSize(); };
  view_->onOpacityChange = [self](double opacity) { if (self) self->setOpacity(opacity); };
  view_->onToggleMaximize = [self] { if (self) self->toggleMaximize(); };
}

void SessionFloatController::tearDownPanel() {
  removeCloseKey();
  resizeStart_.reset();
  isResizing_ = false;
  frameBeforeMaximize_.reset();
  shownCard_.reset();
  if (!panel_) return;
  QWidget* panel = panel_;
  panel_ = nullptr;
  view_ = nullptr;
  panel->removeEventFilter(this);
  FloatingPanel::orderOut(panel);
  // Later: the press that closed it may still be on its way through the panel's widgets. The
  // card shows its terminal again on its next refresh either way.
  panel->deleteLater();
}

void SessionFloatController::cardsChanged() {
  if (!panel_ || !parts_.present()) return;
  if (parts_.layout->floatedSessionId() != shownCard_ || !shownCard_ || !parts_.registry->card(*shownCard_)) tearDownPanel();
}

// ---- placement

std::optional<SessionFloatAnchor> SessionFloatController::anchor() const {
  if (cachedAnchor_) return cachedAnchor_;
  return anchorProvider ? anchorProvider() : std::nullopt;
}

std::optional<QRectF> SessionFloatController::placement() const {
  const std::optional<SessionFloatAnchor> a = anchor();
  if (!a) return std::nullopt;
  return a->placement(layout_.cardSize());
}

void SessionFloatController::relayout() {
  if (!panel_) return;
  const std::optional<QRectF> target = placement();
  if (!target || *target == frame()) return;
  setFrame(*target);
}

void SessionFloatController::relayoutIfNeeded() {
  if (!panel_) return;
  if (anchorProvider)
    if (const std::optional<SessionFloatAnchor> fresh = anchorProvider()) cachedAnchor_ = fresh;
  if (userPlaced_)
    keepOnScreen();
  else
    relayout();
}

void SessionFloatController::keepOnScreen() {
  const std::optional<SessionFloatAnchor> a = anchor();
  if (!a || !panel_) return;
  const QRectF clamped = MonitorAnchor::clamp(frame(), a->visibleArea);
  if (clamped != frame()) setFrame(clamped);
}

void SessionFloatController::setFrame(const QRectF& frame) {
  lastSetFrame_ = toQt(frame);
  panel_->setGeometry(lastSetFrame_);
  layout_.setCardSize(frame.size());
}

void SessionFloatController::applyUserFrame(const QRectF& frame) {
  setFrame(frame);
  userPlaced_ = true;
}

QSizeF SessionFloatController::maximumSize() const {
  if (const std::optional<SessionFloatAnchor> a = anchor()) return a->visibleArea.size();
  if (const QScreen* primary = QGuiApplication::primaryScreen()) return QSizeF(primary->availableGeometry().size());
  return SessionFloatLayout::kFallbackMaximumSize;
}

QRectF SessionFloatController::panelVisibleArea() const {
  if (const std::optional<SessionFloatAnchor> a = anchor()) return a->visibleArea;
  const QRect panelFrame = panel_ ? panel_->geometry() : QRect();
  if (panel_) {
    for (const QScreen* screen : QGuiApplication::screens())
      if (screen->geometry().intersects(panelFrame)) return fromQt(screen->availableGeometry());
  }
  if (const QScreen* primary = QGuiApplication::primaryScreen()) return fromQt(primary->availableGeometry());
  return panel_ ? fromQt(panelFrame) : QRectF();
}

// ---- gestures

void SessionFloatController::beginResize(const QPointF& globalPoint) {
  if (!panel_) return;
  isResizing_ = true;
  resizeStart_ = std::make_pair(DesktopCoordinates::toBottomLeft(globalPoint), frame());
}

void SessionFloatController::dragResize(const QPointF& globalPoint) {
  if (!panel_ || !resizeStart_) return;
  const auto& [mouse, startFrame] = *resizeStart_;
  // Not kept inside the visible area while dragging: the user decides where the corner goes.
  applyUserFrame(SessionFloatLayout::dragged(startFrame, mouse, DesktopCoordinates::toBottomLeft(globalPoint),
                                             maximumSize()));
}

void SessionFloatController::endResize() {
  isResizing_ = false;
  resizeStart_.reset();
}

void SessionFloatController::resetSize() {
  if (!panel_) return;
  frameBeforeMaximize_.reset();
  layout_.setCardSize(SessionFloatLayout::kCardSize);
  const std::optional<SessionFloatAnchor> a = anchor();
  applyUserFrame(SessionFloatLayout::reset(frame(), a ? std::optional<QRectF>(a->visibleArea) : std::nullopt));
  endResize();
}

void SessionFloatController::toggleMaximize() {
  if (!panel_) return;
  if (!frameBeforeMaximize_) {
    frameBeforeMaximize_ = frame();
    applyUserFrame(SessionFloatLayout::maximized(panelVisibleArea()));
    return;
  }
  const QRectF saved = *frameBeforeMaximize_;
  frameBeforeMaximize_.reset();
  applyUserFrame(saved);
}

void SessionFloatController::setOpacity(double opacity) {
  // Shows only where a compositor runs; the window property is set either way.
  if (panel_) panel_->setWindowOpacity(SessionFloatLayout::clampedOpacity(opacity));
}

// ---- keyboard and window events

void SessionFloatController::handKeyboard(const QUuid& id, int attempts) {
  if (attempts < 1 || !panel_) return;
  QPointer<SessionFloatController> self(this);
  QPointer<QWidget> panel(panel_);
  QTimer::singleShot(0, this, [self, panel, id, attempts] {
    if (!self || !panel || panel != self->panel_ || !self->parts_.present()) return;
    // The float's own view of the card's terminal; the window may refuse the focus for now.
    SessionFloatView* view = self->parts_.registry->card(id) ? self->view() : nullptr;
    FocusAwareTerminalView* terminal = view && view->host() ? view->host()->terminal() : nullptr;
    if (terminal && TerminalKeyboard::giveView(terminal) == TerminalFocus::Outcome::taken) return;
    self->handKeyboard(id, attempts - 1);
  });
}

void SessionFloatController::focusTerminal() {
  if (!parts_.present() || !parts_.layout->floatedSessionId() || !panel_) return;
  bringForward();
  FloatingPanel::takeFocus(panel_);
  handKeyboard(*parts_.layout->floatedSessionId(), kKeyboardAttempts);
}

void SessionFloatController::bringForward() {
  // Raised last, so it lies above every other panel of ours.
  FloatingPanel::orderFront(panel_);
  panel_->raise();
}

void SessionFloatController::openInCockpit() {
  const std::optional<QUuid> floated = parts_.present() ? parts_.layout->floatedSessionId() : std::nullopt;
  close();
  if (revealCockpit_) revealCockpit_();
  if (floated && parts_.present()) parts_.layout->enterFullView(*floated);
}

void SessionFloatController::panelMoved() {
  if (!panel_ || isResizing_ || !parts_.present() || !parts_.layout->floatedSessionId()) return;
  // A window move reaches us later, as a configure event: one that lands where we put the
  // window is ours; anywhere else the user moved it.
  if (panel_->geometry() == lastSetFrame_) return;
  userPlaced_ = true;
  layout_.setCardSize(QSizeF(panel_->size()));
}

void SessionFloatController::closeIfFloated() {
  if (parts_.present() && parts_.layout->floatedSessionId()) close();
}

void SessionFloatController::installCloseKey() {
  removeCloseKey();
  QPointer<SessionFloatController> self(this);
  hotKeyRegistered_ = hotKeys_->registerKey(kCloseKeyId, KeyEvent::escapeCode, HotKeyModifiers::ctrlShift, [self] {
    if (self) self->closeIfFloated();
  });
  if (hotKeyRegistered_) return;
  // Refused (another client holds the combination): the key still closes the float while the float
  // has the keyboard. Keys typed into other applications are never watched.
  qApp->installEventFilter(this);
  localCloseKey_ = true;
}

void SessionFloatController::removeCloseKey() {
  if (hotKeyRegistered_) hotKeys_->unregisterKey(kCloseKeyId);
  hotKeyRegistered_ = false;
  if (localCloseKey_ && qApp) qApp->removeEventFilter(this);
  localCloseKey_ = false;
}

bool SessionFloatController::isCloseKey(QObject* watched, QEvent* event) const {
  if (event->type() != QEvent::KeyPress && event->type() != QEvent::ShortcutOverride) return false;
  const auto* key = static_cast<QKeyEvent*>(event);
  if (key->key() != Qt::Key_Escape) return false;
  const Qt::KeyboardModifiers wanted = Qt::ControlModifier | Qt::ShiftModifier;
  if ((key->modifiers() & wanted) != wanted) return false;
  const auto* widget = qobject_cast<const QWidget*>(watched);
  return widget && panel_ && widget->window() == panel_;
}

bool SessionFloatController::eventFilter(QObject* watched, QEvent* event) {
  if (localCloseKey_ && isCloseKey(watched, event)) {
    if (event->type() == QEvent::KeyPress) closeIfFloated();
    event->accept();
    return true;
  }
  if (watched == panel_) {
    if (event->type() == QEvent::Move || event->type() == QEvent::Resize) panelMoved();
    // Another window took the keyboard: stay up, raised again, without taking the keyboard back.
    if (event->type() == QEvent::WindowDeactivate && parts_.present() && parts_.layout->floatedSessionId()) panel_->raise();
  }
  return QObject::eventFilter(watched, event);
}

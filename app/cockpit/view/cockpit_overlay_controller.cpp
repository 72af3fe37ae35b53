#include "cockpit/view/cockpit_overlay_controller.h"

#include <QAbstractButton>
#include <QApplication>
#include <chrono>
#include <memory>
#include <QDateTime>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLineEdit>
#include <QMouseEvent>
#include <QKeyEvent>
#include <QWheelEvent>
#include <QSettings>
#include <QTimer>
#include <QVBoxLayout>
#include <QWindow>

#include "cockpit/view/cockpit_global_controls.h"
#include "cockpit/view/cockpit_alt_gesture.h"
#include "cockpit/view/cockpit_card_focus.h"
#include "cockpit/view/cockpit_key_handler.h"
#include "cockpit/view/cockpit_scroll_router.h"
#include "cockpit/view/cockpit_window.h"
#include "cockpit/view/cockpit_window_frame.h"
#include "cockpit/view/walkie_talkie_sheet.h"
#include "report/session_activity_recorder.h"
#include "card/cockpit_session.h"
#include "card/view/resume_conflict_alert.h"
#include "card/view/terminal_keyboard.h"
#include "worktrees/view/worktree_hook_approval_dialog.h"
#include "alerts/alert_center.h"
#include "catalog/session_prefs.h"
#include "groups/conflict_detector.h"
#include "kit/desktop/dock_presence.h"
#include "kit/localization_manager.h"
#include "phone/mobile_server.h"
#include "cockpit/card_births.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_resume.h"
#include "cockpit/card_worktrees.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"

namespace {

// While the folder chooser's path field shows its completion list, Qt's completer swallows a
// press outside the list and only closes it. A press on the accept button closes the list and
// clicks the button, so a first click on "New Shell" acts.
class CompleterClickThrough : public QObject {
 public:
  explicit CompleterClickThrough(QAbstractButton* accept) : accept_(accept) { qApp->installEventFilter(this); }
  ~CompleterClickThrough() override { qApp->removeEventFilter(this); }

  bool eventFilter(QObject*, QEvent* event) override {
    if (event->type() != QEvent::MouseButtonPress || !accept_) return false;
    const auto* press = static_cast<QMouseEvent*>(event);
    QWidget* popup = QApplication::activePopupWidget();
    if (press->button() != Qt::LeftButton || !popup) return false;
    const QPoint at = press->globalPosition().toPoint();
    if (popup->rect().contains(popup->mapFromGlobal(at))) return false;
    if (!accept_->isVisible() || !accept_->isEnabled() || !accept_->rect().contains(accept_->mapFromGlobal(at)))
      return false;
    popup->hide();
    // Clicked once the press is over, with the list closed.
    QMetaObject::invokeMethod(accept_.data(), &QAbstractButton::click, Qt::QueuedConnection);
    return true;
  }

 private:
  QPointer<QAbstractButton> accept_;
};

}  // namespace

CockpitOverlayController::CockpitOverlayController(const UserStores& stores, QObject* parent)
    : QObject(parent), store_(stores) {
  setUp();
}

CockpitOverlayController::CockpitOverlayController(QObject* parent) : QObject(parent) { setUp(); }

void CockpitOverlayController::setUp() {
  settling_.setSingleShot(true);
  settling_.setInterval(kActivationSettleMs);
  connect(&settling_, &QTimer::timeout, this, &CockpitOverlayController::stateChanged);
  cardFocus_ = std::make_unique<CockpitCardFocus>(&store_, [this]() -> QWidget* { return window_; });
  keys_ = std::make_unique<CockpitKeyHandler>(&store_, cardFocus_.get());
  altGesture_ = std::make_unique<CockpitAltGesture>(&store_, cardFocus_.get(),
                                                    [] {
    return std::chrono::duration<double>(std::chrono::steady_clock::now().time_since_epoch()).count();
  });
  scrollRouter_ = std::make_unique<CockpitScrollRouter>(&store_);
  store_.births().pickFolder = &CockpitOverlayController::chooseFolder;
  store_.resume().askResumeConflict = &ResumeConflictAlert::ask;
  // The window is made later, on first show: the dialog is parented to whatever window there is then.
  store_.worktrees().approveHook = [this](const WorktreeHookPlan& plan, std::function<void(WorktreeHookApproval)> answer) {
    WorktreeHookApprovalDialog::over(window_.data())(plan, std::move(answer));
  };
  store_.focus().giveKeyboard = &TerminalKeyboard::give;
  if (QCoreApplication* app = QCoreApplication::instance())
    connect(app, &QCoreApplication::aboutToQuit, this, [this] {
      publish(CockpitState::closed);
      store_.terminateAll();
    });
}

void CockpitOverlayController::setFirstLevelText(std::function<std::optional<QString>(int keycode)> query) {
  keys_->firstLevelText = std::move(query);
}

CockpitOverlayController::~CockpitOverlayController() {
  // Nothing may reach this controller while the window is being destroyed.
  if (qApp) {
    qApp->removeEventFilter(this);
    disconnect(qApp, nullptr, this, nullptr);
  }
  CockpitWindow* window = window_.data();
  window_ = nullptr;
  delete window;
}

std::optional<QString> CockpitOverlayController::chooseFolder(const QString& prompt) {
  QFileDialog dialog;
  dialog.setFileMode(QFileDialog::Directory);
  dialog.setOption(QFileDialog::ShowDirsOnly);
  dialog.setLabelText(QFileDialog::Accept, prompt);
  std::unique_ptr<CompleterClickThrough> clickThrough;
  if (auto* buttons = dialog.findChild<QDialogButtonBox*>())
    for (QAbstractButton* button : buttons->buttons())
      if (buttons->buttonRole(button) == QDialogButtonBox::AcceptRole)
        clickThrough = std::make_unique<CompleterClickThrough>(button);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // A folder typed whole wins: the chooser's own pick also counts rows it selected while the path
  // was being typed (the parent, once "…/" was typed), and keeps them when the keys outran its
  // focus bookkeeping, so the first of them could be the parent instead of the folder typed.
  if (const auto* field = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    const QFileInfo typed(dialog.directory(), field->text().trimmed());
    if (!field->text().trimmed().isEmpty() && typed.isDir()) return typed.absoluteFilePath();
  }
  const QStringList picked = dialog.selectedFiles();
  if (picked.isEmpty()) return std::nullopt;
  return picked.first();
}

CockpitViewStores CockpitOverlayController::viewStores() {
  if (!viewStores_) {
    ownPrefs_ = std::make_unique<SessionPrefs>();
    ownConflicts_ = std::make_unique<ConflictDetector>();
    viewStores_.emplace(CockpitViewStores{*ownPrefs_, *ownConflicts_});
  }
  return *viewStores_;
}

void CockpitOverlayController::followPhoneServer(MobileServer* server) {
  phoneServer_ = server;
  if (view_) view_->globalControls()->followPhoneServer(server);
}

void CockpitOverlayController::makeWindow(WindowWatch* windowWatch) {
  window_ = new CockpitWindow;
  window_->setWindowTitle(localized(QStringLiteral("Cockpit Title")));
  auto* layout = new QVBoxLayout(window_);
  layout->setContentsMargins(0, 0, 0, 0);
  if (!slots.makeBroadcastSheet)
    slots.makeBroadcastSheet = [this](QWidget* parent) -> QDialog* { return new WalkieTalkieSheet(&store_, parent); };
  view_ = new CockpitWindowView(&store_, windowWatch, slots, viewStores(), window_);
  view_->globalControls()->followPhoneServer(phoneServer_);
  layout->addWidget(view_);
  QSettings settings;
  CockpitWindowFrame::restore(*window_, settings);
  window_->onWillClose = [this] { willClose(); };
  window_->onStateChange = [this] { stateChanged(); };
  // The one application filter: the cockpit's keys, its Alt gesture and its wheel routing.
  qApp->installEventFilter(this);
  connect(qApp, &QApplication::focusChanged, this, [this](QWidget*, QWidget* now) { focusChanged(now); });
  connect(qApp, &QGuiApplication::applicationStateChanged, this, [this] { stateChanged(); });
}

void CockpitOverlayController::show(UsageHistoryStore* history, UsageStore* usage, WindowWatch* windowWatch,
                                    bool activate) {
  if (!window_) makeWindow(windowWatch);
  store_.context().setUsageHistory(history);
  if (view_) view_->setUsage(usage);
  closing_ = false;
  store_.poll().acquirePoll(CockpitPoll::PollHolder::cockpitWindow);
  AlertCenter::shared().markAllRead();
  DockPresence::acquire(DockPresence::Holder::cockpitWindow);
  if (activate) {
    window_->setAttribute(Qt::WA_ShowWithoutActivating, false);
    if (window_->isMinimized()) window_->setWindowState(window_->windowState() & ~Qt::WindowMinimized);
    window_->show();
    window_->raise();
    window_->activateWindow();
    QPointer<CockpitWindow> window = window_;
    QTimer::singleShot(0, this, [window] { if (window) window->activateWindow(); });
    publish(CockpitState::focus);
    // The window manager grants the focus a moment later: the states passed through on the way
    // are not the user's, so they are read again once it has settled.
    settling_.start();
  } else {
    window_->setAttribute(Qt::WA_ShowWithoutActivating, true);
    window_->show();
    window_->raise();
    publish(window_->isActiveWindow() ? CockpitState::focus : CockpitState::open);
  }
  if (QWindow* handle = window_->windowHandle())
    connect(handle, &QWindow::visibilityChanged, this, &CockpitOverlayController::stateChanged, Qt::UniqueConnection);
}

bool CockpitOverlayController::isKeyWindowVisible() const {
  return window_ && window_->isShownOnScreen() && window_->isActiveWindow();
}

void CockpitOverlayController::closeWindow() {
  if (window_) window_->close();
}

void CockpitOverlayController::publish(CockpitState state) {
  if (state == cockpitState_) return;
  cockpitState_ = state;
  if (activity_)
    activity_->append({ActivityEvent::cockpit(state, double(QDateTime::currentMSecsSinceEpoch()) / 1000.0)});
}

void CockpitOverlayController::stateChanged() {
  if (!window_ || !window_->isVisible() || settling_.isActive() || closing_) return;
  // A covered window counts as visible here: X11 reports only hidden or minimised.
  const QWindow* handle = window_->windowHandle();
  const bool hidden = window_->isMinimized() || (handle && handle->visibility() == QWindow::Hidden);
  if (hidden)
    publish(CockpitState::closed);
  else
    publish(window_->isActiveWindow() ? CockpitState::focus : CockpitState::open);
}

void CockpitOverlayController::willClose() {
  settling_.stop();
  // The window is still mapped while it hides: what it reports on the way out is not recorded.
  closing_ = true;
  DockPresence::release(DockPresence::Holder::cockpitWindow);
  publish(CockpitState::closed);
  store_.poll().releasePoll(CockpitPoll::PollHolder::cockpitWindow);
  store_.focus().setSelectionMode(false);
  altGesture_->reset();
  store_.focus().setOptionScrollOverlay(false);
  if (onClose) onClose();
}

void CockpitOverlayController::focusChanged(QWidget* now) {
  // A null focus (the app lost it) and focus in other windows leave the active terminal alone.
  if (!now || !window_ || now->window() != window_) return;
  const CockpitSession* owner = store_.focus().sessionOwning(now);
  store_.focus().setActiveTerminal(owner ? std::optional<QUuid>(owner->id()) : std::nullopt);
}

bool CockpitOverlayController::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::KeyRelease && type != QEvent::ShortcutOverride &&
      type != QEvent::Wheel)
    return false;
  // A key or wheel reaches a window first, then its widgets: each event is judged once, there.
  // The shortcut override goes to the focus widget alone and changes nothing here.
  auto* target = qobject_cast<QWindow*>(watched);
  if (type == QEvent::ShortcutOverride) {
    auto* widget = qobject_cast<QWidget*>(watched);
    if (!widget || !window_ || widget->window() != window_) return false;
    if (!keys_->handle(*static_cast<QKeyEvent*>(event), window_, false)) return false;
    event->accept();  // no shortcut fires before the cockpit's key
    return true;
  }
  if (!target) return false;
  if (type == QEvent::Wheel) return filterWheel(target, static_cast<QWheelEvent*>(event));
  return filterKey(target, static_cast<QKeyEvent*>(event));
}

bool CockpitOverlayController::filterKey(QWindow* target, QKeyEvent* event) {
  const int key = event->key();
  const bool press = event->type() == QEvent::KeyPress;
  const bool modifierKey = key == Qt::Key_Alt || key == Qt::Key_AltGr || key == Qt::Key_Shift ||
                           key == Qt::Key_Control || key == Qt::Key_Meta || key == Qt::Key_Super_L ||
                           key == Qt::Key_Super_R || key == Qt::Key_CapsLock || key == Qt::Key_NumLock;
  // In every window of the app: a key typed with Alt makes Alt a modifier.
  if (press && !modifierKey && (event->modifiers() & Qt::AltModifier)) altGesture_->usedAsModifier();
  if (!window_ || target != window_->windowHandle()) return false;
  if (key == Qt::Key_Alt) {
    if (!store_.layout().cockpitTabVisible()) return false;
    return press ? altGesture_->press(*event) : altGesture_->release(*event);
  }
  if (!press || modifierKey) return false;
  return keys_->handle(*event, window_, true);
}

bool CockpitOverlayController::filterWheel(QWindow* target, QWheelEvent* event) {
  if (!window_ || target != window_->windowHandle()) return false;
  QWidget* hit = window_->childAt(event->position().toPoint());
  return scrollRouter_->handle(*event, hit ? hit : window_.data(), window_);
}

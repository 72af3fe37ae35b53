// Owner of the cockpit: the app's one cockpit store and the cockpit window, made at the first
// show and kept for the life of the app. It records the cockpit's open, focus and closed states
// in the activity log (changes only), holds the store's fast poll while the window is open, hands
// the store the card that owns the keyboard focus, and ends every card when the app quits.
// Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QTimer>
#include <functional>
#include <memory>
#include <optional>

#include "actuation/drag_watch.h"
#include "cockpit/view/cockpit_view_stores.h"
#include "cockpit/view/cockpit_window.h"
#include "cockpit/view/cockpit_window_view.h"
#include "report/activity_event.h"
#include "report/session_activity_recorder.h"
#include "cockpit/cockpit_store.h"

class CockpitAltGesture;
class CockpitCardFocus;
class CockpitKeyHandler;
class CockpitScrollRouter;
class ConflictDetector;
class MobileServer;
class QKeyEvent;
class QWheelEvent;
class QWindow;
class SessionPrefs;
class UsageHistoryStore;
class UsageStore;
class WindowWatch;

class CockpitOverlayController : public QObject {
  Q_OBJECT
 public:
  using CockpitState = ActivityEvent::CockpitState;

  static constexpr int kActivationSettleMs = 500;

  // The cockpit store is made over the user's stores, which outlive the controller.
  explicit CockpitOverlayController(const UserStores& stores, QObject* parent = nullptr);
  // Over a cockpit store with stores of its own (tests, tools).
  explicit CockpitOverlayController(QObject* parent = nullptr);

  ~CockpitOverlayController() override;

  CockpitStore& store() { return store_; }
  // The one watch of content dragged in other applications: made here with nothing to do and not
  // started; the composition root wires and starts it.
  DragWatch& dragWatch() { return dragWatch_; }
  SessionActivityRecorder* activity() const { return activity_; }
  void setActivity(SessionActivityRecorder* recorder) { activity_ = recorder; }
  CockpitState cockpitState() const { return cockpitState_; }
  CockpitWindow* window() const { return window_; }
  CockpitWindowView* windowView() const { return view_; }

  // Run last when the window closes.
  std::function<void()> onClose;
  // Pages and sheets of later subsystems, handed to the window when it is made.
  CockpitWindowView::Slots slots;
  // The phone server the window's pairing button follows, now and in a window made later.
  void followPhoneServer(MobileServer* server);
  // The other features' stores the window's card page reads, handed in by the cockpit's wiring
  // before the first show; they outlive the controller. A window made before any were handed in
  // (tests, tools) reads stores of its own, over the HOME it runs in.
  void setViewStores(CockpitViewStores stores) { viewStores_.emplace(stores); }

  // Shows the window, made with `windowWatch` the first time. With `activate` it takes the focus;
  // without, it only comes to the front. Each show hands the app's usage history to the store and
  // the usage store to the window.
  void show(UsageHistoryStore* history, UsageStore* usage, WindowWatch* windowWatch, bool activate);
  // Whether the window exists, is shown and has the focus.
  bool isKeyWindowVisible() const;
  void closeWindow();

  // The text an X keycode types at the keyboard layout's first level; none when it cannot say.
  // The composition root hands in the key input layer's.
  void setFirstLevelText(std::function<std::optional<QString>(int keycode)> query);
  // The cockpit's keyboard, Alt gesture and wheel routing (made with the controller).
  CockpitKeyHandler& keys() { return *keys_; }
  CockpitAltGesture& altGesture() { return *altGesture_; }
  CockpitScrollRouter& scrollRouter() { return *scrollRouter_; }
  CockpitCardFocus& cardFocus() { return *cardFocus_; }

  // A modal chooser of one folder, `prompt` on its accept button; none when cancelled.
  static std::optional<QString> chooseFolder(const QString& prompt);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void setUp();
  void makeWindow(WindowWatch* windowWatch);
  CockpitViewStores viewStores();
  void publish(CockpitState state);
  void stateChanged();
  void willClose();
  void focusChanged(QWidget* now);
  bool filterKey(QWindow* target, QKeyEvent* event);
  bool filterWheel(QWindow* target, QWheelEvent* event);

  CockpitStore store_;
  std::optional<CockpitViewStores> viewStores_;
  std::unique_ptr<SessionPrefs> ownPrefs_;  // only when no stores were handed in
  std::unique_ptr<ConflictDetector> ownConflicts_;
  DragWatch dragWatch_;
  QPointer<SessionActivityRecorder> activity_;
  CockpitState cockpitState_ = CockpitState::closed;
  QPointer<CockpitWindow> window_;
  QPointer<CockpitWindowView> view_;
  QPointer<MobileServer> phoneServer_;
  QTimer settling_;  // runs while an activating show waits for the focus
  bool closing_ = false;  // closed and not shown again yet
  std::unique_ptr<CockpitCardFocus> cardFocus_;
  std::unique_ptr<CockpitKeyHandler> keys_;
  std::unique_ptr<CockpitAltGesture> altGesture_;
  std::unique_ptr<CockpitScrollRouter> scrollRouter_;
};

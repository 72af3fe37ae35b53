// The composition root's part for the hand tools and the capture keys: the radial menu's tree and
// style, the one actuation layer behind synthetic input and hot keys, the capture shortcut, the
// selection grab and the cockpit's drag watch.
#include <QTimer>

#include "actuation/actuation.h"
#include "actuation/global_hot_keys.h"
#include "platform/input/hot_key_modifiers.h"
#include "actuation/selection_grabber.h"
#include "cockpit/live_matching.h"
#include "cockpit/view/cockpit_card_focus.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_picker_controller.h"
#include "decisions/app_state.h"
#include "kit/toaster.h"
#include "interaction/view/radial_menu_controller.h"
#include "platform/x11/compositor_watch.h"
#include "screen/capture_service.h"
#include "screen/view/drag_select_controller.h"
#include "gestures/view/gesture_hud_controller.h"
#include "screen/view/frame_select_controller.h"
#include "screen/view/pointer_controller.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "interaction/runtime_coordinator.h"
#include "shell/app_container.h"
#include "usage/usage_history_store.h"
#include "usage/usage_store.h"
#include "usage/view/usage_overlay_controller.h"

namespace {

constexpr int kDragSelectKey = 1;
constexpr int kSelectionGrabKey = 2;
constexpr int kKeyL = 37;
constexpr int kKeyK = 40;

using Item = RadialMenuItem;

std::shared_ptr<Item> backItem() {
  return Item::plain(localized(QStringLiteral("Back")), QStringLiteral("arrow.uturn.left"), RadialMenuItem::Kind::back);
}

void logRadialAction(const QString& action, const DebugLog::Fields& fields = {}) {
  DebugLog::Fields all = fields;
  all.prepend(qMakePair(QStringLiteral("action"), action));
  DebugLog::event(QStringLiteral("radial_action"), all);
}

}  // namespace

void AppContainer::installActuation() {
  Actuation::setLayer(actuation_);
  GlobalHotKeys::shared().setLayer(actuation_);
  buildRadialMenu();
  applyRadialStyle();
  DragWatch& drag = cockpitOverlay_->dragWatch();
  drag.onOptionDrag = [this] { revealCockpitForDrag(); };
  drag.start(actuation_);
}

void AppContainer::teardownActuation() {
  GlobalHotKeys::shared().setLayer(nullptr);
  Actuation::setLayer(nullptr);
}

void AppContainer::applyRadialStyle() {
  // No glass material here: the glass style would draw the solid look, so the model says solid
  // whatever the setting.
  radialMenu_->model().setStyle(RadialStyle::solid);
}

void AppContainer::applyCaptureShortcut(bool announce) {
  GlobalHotKeys& keys = GlobalHotKeys::shared();
  keys.unregisterKey(kDragSelectKey);
  keys.unregisterKey(kSelectionGrabKey);
  const CaptureShortcut shortcut = shortcutSettings_->captureShortcut();
  if (shortcut == CaptureShortcut::off) return;
  const int modifiers = shortcut == CaptureShortcut::cmdOption
                            ? HotKeyModifiers::ctrlShift | HotKeyModifiers::option
                            : HotKeyModifiers::option;
  const bool dragTaken = keys.registerKey(kDragSelectKey, kKeyL, modifiers, [this] { startDragSelect(); });
  const bool grabTaken = keys.registerKey(kSelectionGrabKey, kKeyK, modifiers, [this] { startSelectionGrab(); });
  if ((!dragTaken || !grabTaken) && announce)
    Toaster::shared().show(localized(QStringLiteral("Capture Shortcut Taken")), Toaster::Style::error);
}

void AppContainer::startDragSelect() {
  if (runtime_->busyWithCapture() || dragSelect_->isActive()) {
    Toaster::shared().show(localized(QStringLiteral("Wait Send Response")), Toaster::Style::info);
    return;
  }
  if (frameSelect_->isActive()) return;
  DebugLog::event(QStringLiteral("drag_select_requested"));
  QPointer<AppContainer> self(this);
  // A rectangle opens frame select's options card on it; a cancel does nothing.
  dragSelect_->present([self](std::optional<QRectF> rect) {
    if (self && rect) self->runtime_->startFromShortcut(rect, std::nullopt);
  });
}

void AppContainer::wireFullScreenStills() {
  const auto composited = [] { return CompositorWatch::shared().isActive(); };
  const auto still = [](std::function<void(std::optional<QImage>)> done) {
    CaptureService::captureScreen({}, std::move(done));
  };
  picker_->composited = composited;
  picker_->captureStill = still;
  dragSelect_->composited = composited;
  dragSelect_->captureStill = still;
  hudController_->composited = composited;
  // With "Hide HUD on Screen Share" off, our own captures keep the HUD in the shot.
  CaptureService::setAlwaysKept(hudController_.get(),
                                [hud = hudController_.get()] { return hud->keptWindows(); });
}

void AppContainer::startSelectionGrab() {
  if (runtime_->busyWithCapture()) {
    Toaster::shared().show(localized(QStringLiteral("Wait Send Response")), Toaster::Style::info);
    return;
  }
  QPointer<AppContainer> self(this);
  // No floating session exists in this build: the text goes to the coordinator's shortcut start.
  SelectionGrabber::grab([self](SelectionGrabber::Result result) {
    if (!self) return;
    if (const QString* text = std::get_if<QString>(&result)) {
      self->runtime_->startFromShortcut(std::nullopt, *text);
      return;
    }
    if (std::get<SelectionGrabber::Failure>(result) == SelectionGrabber::Failure::notTrusted) {
      Toaster::shared().show(localized(QStringLiteral("Accessibility Required")), Toaster::Style::error);
      return;
    }
    self->runtime_->startFromShortcut(std::nullopt, std::nullopt);
  });
}

void AppContainer::injectCommand(const QString& command, const QString& labelKey, bool confirm) {
  logRadialAction(QStringLiteral("injectCommand"), {{QStringLiteral("command"), command},
                                                    {QStringLiteral("label"), labelKey},
                                                    {QStringLiteral("confirm"), confirm ? QStringLiteral("true") : QStringLiteral("false")}});
}

void AppContainer::setMode(const QString& permissionMode) {
  logRadialAction(QStringLiteral("setMode"), {{QStringLiteral("mode"), permissionMode}});
}

void AppContainer::showClaudeTerminal() {
  // The agent of the front decision runs in one of the cockpit's cards, or nowhere this app can show.
  const QList<PendingDecision>& pending = appState_->pending();
  std::optional<QUuid> card;
  if (!pending.isEmpty()) {
    const QHash<QUuid, LiveSession>& matched = cockpitOverlay_->store().live().resolved();
    for (auto it = matched.cbegin(); it != matched.cend() && !card; ++it)
      if (!pending.first().sessionId.isEmpty() && it->sessionId == pending.first().sessionId) card = it.key();
  }
  if (!card) {
    Toaster::shared().show(localized(QStringLiteral("Claude Session Not Found")), Toaster::Style::error);
    return;
  }
  openCockpit();
  cockpitOverlay_->cardFocus().focusCard(card);
}

void AppContainer::startTalkFromMenu(const QString& target) {
  logRadialAction(QStringLiteral("startTalk"), {{QStringLiteral("target"), target}});
  runtime_->startTalk(target == QLatin1String("cc") ? ResponseSource::cc : ResponseSource::talk);
  if (hudSettings_->showHUD()) runtime_->presentHUD();
}

void AppContainer::showUsagePanel() {
  usageOverlay_->show(*usage_);
  logRadialAction(QStringLiteral("showUsagePanel"));
}

void AppContainer::buildRadialMenu() {
  QPointer<AppContainer> self(this);
  auto title = [](const char* key) { return localized(QString::fromLatin1(key)); };
  auto model = [&](const char* name, const char* command, const char* label) {
    return Item::run(title(name), std::nullopt, [self, command = QString::fromLatin1(command),
                                                 label = QString::fromLatin1(label)] {
      if (self) self->injectCommand(command, label, true);
    });
  };
  auto effort = [&](const char* name, const char* command, const char* label) {
    return Item::run(title(name), std::nullopt, [self, command = QString::fromLatin1(command),
                                                 label = QString::fromLatin1(label)] {
      if (self) self->injectCommand(command, label, false);
    });
  };
  auto mode = [&](const char* name, const char* symbol, const char* permissionMode) {
    return Item::run(title(name), QString::fromLatin1(symbol), [self, permissionMode = QString::fromLatin1(permissionMode)] {
      if (self) self->setMode(permissionMode);
    });
  };
  auto toast = [](const char* key) {
    return [key] { Toaster::shared().show(localized(QString::fromLatin1(key)), Toaster::Style::info); };
  };
  auto talk = [self](const char* target) {
    return [self, target] {
      if (self) self->startTalkFromMenu(QString::fromLatin1(target));
    };
  };
  PointerController* pointer = pointer_.get();
  radialMenu_->root = {
      Item::submenu(title("Model"), QStringLiteral("cpu"),
                    {model("Fable", "/model fable", "Model Fable"), model("Opus", "/model opus", "Model Opus"),
                     model("Sonnet", "/model sonnet", "Model Sonnet"), model("Haiku", "/model haiku", "Model Haiku"),
                     backItem()}),
      Item::submenu(title("Effort"), QStringLiteral("gauge.medium"),
                    {effort("max", "/effort max", "Effort Max"), effort("xhigh", "/effort xhigh", "Effort XHigh"),
                     effort("high", "/effort high", "Effort High"), effort("medium", "/effort medium", "Effort Medium"),
                     effort("low", "/effort low", "Effort Low"), backItem()}),
      Item::submenu(title("Mode"), QStringLiteral("slider.horizontal.3"),
                    {mode("Plan", "list.bullet.clipboard", "plan"), mode("Auto", "bolt.fill", "auto"),
                     mode("Manual", "hand.raised.fill", "default"),
                     mode("Accept Edits", "checkmark.circle.fill", "acceptEdits"), backItem()}),
      Item::submenu(title("Usage"), QStringLiteral("chart.bar.fill"),
                    {Item::run(title("Claude Code"), QStringLiteral("terminal"),
                               [self] {
                                 if (self) self->showUsagePanel();
                               }),
                     Item::run(title("Cursor"), QStringLiteral("cursorarrow.rays"), toast("Cursor Usage Coming Soon")),
                     backItem()}),
      Item::run(title("Show"), QStringLiteral("location.fill"),
                [self] {
                  // A task of its own: the menu has closed before the terminal comes forward.
                  QTimer::singleShot(0, self, [self] {
                    if (self) self->showClaudeTerminal();
                  });
                }),
      Item::run(title("Mouse"), QStringLiteral("cursorarrow.rays"), [pointer] { pointer->startCursor(); }),
      Item::submenu(title("Speak"), QStringLiteral("waveform"),
                    {Item::run(title("Cockpit"), QStringLiteral("steeringwheel"), talk("cc")),
                     Item::run(title("Claude Chat"), QStringLiteral("sparkles"), talk("talk")),
                     Item::run(title("Cursor"), QStringLiteral("cursorarrow.rays"), toast("Cursor Coming Soon")),
                     backItem()}),
      Item::plain(title("Close"), QStringLiteral("xmark"), RadialMenuItem::Kind::close),
  };
}

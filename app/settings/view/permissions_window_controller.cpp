#include "settings/view/permissions_window_controller.h"

#include <QEvent>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include "decisions/hook_connector.h"
#include "kit/app_screen.h"
#include "kit/debug_log.h"
#include "kit/desktop/dock_presence.h"
#include "kit/localization_manager.h"
#include "settings/permissions_center.h"
#include "kit/widgets/keyboard/window_keys.h"

PermissionsWindowController::PermissionsWindowController(QObject* parent) : QObject(parent) {}

PermissionsWindowController::~PermissionsWindowController() { delete window_; }

void PermissionsWindowController::show(PermissionsCenter& center, HookConnector& connector, Policy& policy,
                                       UsageStore* usage, SettingsBindings bindings, ModelProbe::Tester tester) {
  center.refresh();
  connector.refresh();
  if (!window_) build({&center, &connector, &policy, usage, std::move(bindings), std::move(tester)});
  // A request raises this window first, so that a desktop prompt is not hidden behind another.
  center.activate = [window = window_] {
    if (!window) return;
    window->raise();
    window->activateWindow();
  };
  DockPresence::acquire(DockPresence::Holder::settingsWindow);
  bringForward();
  logShown(center, connector);
}

// For scripts and support: where the window is, and what its hook card and camera row read.
void PermissionsWindowController::logShown(const PermissionsCenter& center, const HookConnector& connector) const {
  const QRect frame = window_->frameGeometry();
  const auto stateWord = [](PermState state) {
    switch (state) {
      case PermState::granted: return QStringLiteral("granted");
      case PermState::denied: return QStringLiteral("denied");
      case PermState::notRequested: break;
    }
    return QStringLiteral("notRequested");
  };
  const bool hooked = connector.connected().value(HookConnector::Assistant::claudeCode, false);
  DebugLog::event(QStringLiteral("settings_shown"),
                  {{QStringLiteral("window"), QStringLiteral("%1,%2,%3,%4")
                                                  .arg(frame.x())
                                                  .arg(frame.y())
                                                  .arg(window_->width())
                                                  .arg(window_->height())},
                   {QStringLiteral("hook"), hooked ? QStringLiteral("installed") : QStringLiteral("notConnected")},
                   {QStringLiteral("camera"), stateWord(center.camera())}});
}

void PermissionsWindowController::build(PermissionsView::Parts parts) {
  auto* window = new QWidget(nullptr, Qt::Window | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                                          Qt::WindowMinimizeButtonHint);
  window->setObjectName(QStringLiteral("settingsWindow"));
  window->setWindowTitle(localized(QStringLiteral("Settings Window Title")));
  window->setAttribute(Qt::WA_DeleteOnClose, false);
  auto* layout = new QVBoxLayout(window);
  layout->setContentsMargins(0, 0, 0, 0);
  view_ = new PermissionsView(std::move(parts), window);
  layout->addWidget(view_);
  window->setFixedSize(PermissionsView::kWidth, PermissionsView::kHeight);
  if (QScreen* screen = AppScreen::current()) {
    window->setScreen(screen);
    const QRect area = screen->availableGeometry();
    window->move(area.center() - QPoint(PermissionsView::kWidth / 2, PermissionsView::kHeight / 2));
  }
  window->installEventFilter(this);
  WindowKeys::closeOnEscape(window);
  connect(&LocalizationManager::shared(), &LocalizationManager::currentLanguageChanged, window, [window] {
    window->setWindowTitle(localized(QStringLiteral("Settings Window Title")));
  });
  window_ = window;
}

void PermissionsWindowController::bringForward() {
  window_->show();
  window_->raise();
  window_->activateWindow();
  // Once the window manager has mapped it, the window takes the keyboard focus again.
  QTimer::singleShot(0, window_, [window = window_] {
    if (!window) return;
    window->activateWindow();
    window->setFocus(Qt::ActiveWindowFocusReason);
  });
}

bool PermissionsWindowController::eventFilter(QObject* watched, QEvent* event) {
  if (watched == window_ && event->type() == QEvent::Close) DockPresence::release(DockPresence::Holder::settingsWindow);
  return QObject::eventFilter(watched, event);
}

#include "shell/app_hooks.h"

#include <QApplication>
#include <QPointer>
#include <QWidget>

#include "bridge/channel_client.h"
#include "card/cockpit_session.h"
#include "card/view/resume_conflict_alert.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_typing.h"
#include "cockpit/cockpit_store.h"
#include "gateways/view/keychain_consent_alert.h"
#include "gestures/view/camera_pre_prompt.h"
#include "kit/appearance.h"
#include "kit/toaster.h"
#include "kit/widgets/floating_panel.h"
#include "kit/widgets/theme_recolor.h"
#include "kit/widgets/folder_access_dialogs.h"
#include "kit/widgets/toast_panel.h"
#include "platform/dbus/desktop_color_scheme.h"
#include "platform/x11/view/capture_window_hider.h"
#include "platform/x11/x11_sticky_window.h"
#include "screen/capture_service.h"
#include "vault/env_redactor.h"

namespace AppHooks {
namespace {

void installAppearance() {
  Appearance& appearance = Appearance::shared();
  // A change of scheme moves the colours widgets were handed to the new scheme and repaints every
  // widget of every window (hidden ones too), so the whole interface switches at once.
  // Widgets handed no colour take the application palette of the scheme.
  const bool widgets = qobject_cast<QApplication*>(QCoreApplication::instance()) != nullptr;
  const QPalette platformPalette = widgets ? QApplication::palette() : QPalette();
  if (widgets && appearance.scheme() == ColorScheme::dark)
    QApplication::setPalette(ThemeRecolor::applicationPalette(ColorScheme::dark, platformPalette));
  appearance.setRepaint([from = appearance.scheme(), platformPalette]() mutable {
    const ColorScheme to = Appearance::shared().scheme();
    if (qobject_cast<QApplication*>(QCoreApplication::instance())) {
      QApplication::setPalette(ThemeRecolor::applicationPalette(to, platformPalette));
      for (QWidget* window : QApplication::topLevelWidgets()) ThemeRecolor::recolor(window, from, to);
    }
    from = to;
  });
  // The portal on the session bus, kept for the life of the process.
  auto* desktop = new DesktopColorScheme();
  desktop->setParent(&appearance);
  desktop->drive(appearance);
}

// A card that takes typed keys: running, with a terminal whose process has started.
bool cardTakesKeys(const CockpitSession& card) {
  return card.state().kind == CockpitSession::State::Kind::running && card.terminal() &&
         card.terminal()->processId() > 0;
}

}  // namespace

void installCockpitSeams(CockpitStore& store) {
  QPointer<CockpitStore> weak(&store);
  // Agent cards only: a shell in the focused folder must never receive a dictated text and its
  // carriage return as a command.
  auto targets = [weak] {
    QList<AgentTarget> found;
    if (!weak) return found;
    for (const CockpitSession* card : weak->registry().sessions())
      if (card->program().isAgent() && !card->parentSessionId())
        if (std::optional<AgentTarget> target = weak->typing().target(card->id())) found.append(*target);
    return found;
  };
  // Raw keyboard input, unbracketed and unsubmitted: the bridge sends its own carriage return and
  // control sequences through here.
  auto type = [weak](const QUuid& id, const QString& text) {
    CockpitSession* card = weak ? weak->registry().card(id) : nullptr;
    if (!card || !cardTakesKeys(*card)) return false;
    card->terminal()->send(text.toUtf8());
    return true;
  };
  ChannelClient::setCockpitSeams(std::move(targets), std::move(type));
}

void install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  Toaster::shared().setMessageFilter([](const QString& text) { return EnvRedactor::redact(text); });
  ToastPanel::shared();
  FloatingPanel::setStickyMarker(&X11StickyWindow::mark);
  CaptureService::setWindowHider(&CaptureWindowHider::hideForCapture);
  installAppearance();
  FolderAccessDialogs::install();
  KeychainConsentAlert::install();
  ResumeConflictAlert::install();
  CameraPrePrompt::install();
}

}  // namespace AppHooks

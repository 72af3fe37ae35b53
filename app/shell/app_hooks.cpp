#include "shell/app_hooks.h"

#include <QApplication>
#include <QFileInfo>
#include <QPointer>
#include <QSettings>
#include <QWidget>

#include "actuation/actuation.h"
#include "actuation/global_hot_keys.h"
#include "alerts/alert_center.h"
#include "alerts/native_notifier.h"
#include "bridge/channel_client.h"
#include "card/cockpit_session.h"
#include "card/view/resume_conflict_alert.h"
#include "cockpit/card_fleet.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_typing.h"
#include "cockpit/cockpit_prefs.h"
#include "cockpit/cockpit_store.h"
#include "gateways/tendrel_gateway_seams.h"
#include "groups/conflict_detector.h"
#include "gateways/view/gateway_vault_setup_sheet.h"
#include "gateways/keychain_consent.h"
#include "gateways/view/keychain_consent_alert.h"
#include "gateways/view/open_router_setup_sheet.h"
#include "gestures/view/camera_pre_prompt.h"
#include "gestures/view/gesture_hud_controller.h"
#include "kit/appearance.h"
#include "kit/corrupt_store.h"
#include "kit/localization_manager.h"
#include "kit/settings_file_check.h"
#include "kit/settings_values.h"
#include "kit/toaster.h"
#include "kit/widgets/keyboard/button_keys.h"
#include "kit/widgets/floating_panel.h"
#include "kit/widgets/keyboard/focus_ring_style.h"
#include "kit/widgets/theme_recolor.h"
#include "kit/widgets/folder_access_dialogs.h"
#include "kit/widgets/toast_panel.h"
#include "platform/dbus/desktop_color_scheme.h"
#include "platform/dbus/session_bus.h"
#include "platform/x11/view/capture_window_hider.h"
#include "platform/x11/x11_sticky_window.h"
#include "screen/capture_service.h"
#include "shell/actions/first_run.h"
#include "shell/settings_opener.h"
#include "shell/updater_controller.h"
#include "vault/env_redactor.h"
#include "vault/env_vault.h"
#include "vault/view/env_vault_window_controller.h"
#include "vault/view/vault_sync_sheet_factory.h"
#include "voice/speech_recognizer.h"
#include "worktrees/workspace_store.h"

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

// The vault window's sheets that other features build, one factory per kind.
void installVaultSheets() {
  EnvVaultWindowController& vaults = EnvVaultWindowController::shared();
  vaults.setSheetFactory(VaultSheetKind::openRouterSetup, [](const VaultSheetRequest& request) -> QDialog* {
    return new OpenRouterSetupSheet(
        request.store, [select = request.select](const EnvVault& vault) { select(vault.id); }, nullptr,
        request.parent);
  });
  vaults.setSheetFactory(VaultSheetKind::sync, VaultSyncSheetFactory::make());
  // The cloud sheets are the vault window's own; the OpenRouter one is there when registered.
  vaults.setSheetFactory(VaultSheetKind::gatewaySetup, [](const VaultSheetRequest& request) -> QDialog* {
    const auto available = [](const std::optional<VaultKind>& kind) {
      return kind || EnvVaultWindowController::shared().hasSheetFactory(VaultSheetKind::openRouterSetup);
    };
    return new GatewayVaultSetupSheet(
        request.store, [select = request.select](const EnvVault& vault) { select(vault.id); }, nullptr, available,
        request.parent);
  });
}

}  // namespace

WiringUndo installCockpitSeams(CockpitStore& store) {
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
  // The updater outlives the store: once the store is gone no agent counts as working.
  UpdaterController::workingAgents() = [weak] { return weak ? weak->fleet().workingAgents() : 0; };
  return [] {
    ChannelClient::setCockpitSeams({}, {});
    UpdaterController::workingAgents() = [] { return 0; };
  };
}

void installForApp() {
  // Before the first store loads: a store set aside as unreadable is told once per run by a toast.
  CorruptStore::setNotifier([](const QString& store, const QString& aside) {
    const QString text = storeUnreadableText(store, aside);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [text] { Toaster::shared().show(text, Toaster::Style::error); },
        Qt::QueuedConnection);
  });
  SettingsFileCheck::tellIfSetAside();
  // Before anything uses the workspace store: its first run starts from the cockpit's saved cards.
  WorkspaceStore::setLegacyFolders([] { return CockpitPrefs().slotFolders(); });
  TendrelGatewaySeams::install();
  installVaultSheets();
  // The conflicts the session-query passes find reach the alert feed.
  ConflictDetector::shared().onFileConflictAlert = [](const QString& message) {
    AlertCenter::shared().record(AlertKind::fileConflict, message);
  };
  SpeechRecognizer::soundSettingsOpener() = &SettingsOpener::openSoundSettings;
  // One question at a time: the first-run wizard opens at start until the first run is completed
  // (any close of it completes it), and the question whether the agent's login may be read waits
  // for it; the container asks for usage again once the wizard closed.
  KeychainConsent::setHeld([] { return !SettingsValues::readBool(QSettings(), FirstRun::kOnboardingCompleted, false); });
  UpdaterController::shared().showInfoToast = [](const QString& text) {
    Toaster::shared().show(text, Toaster::Style::info);
  };
}

WiringUndo installConflictGroups(ConflictDetector& conflicts, WorkGroupStore& groups) {
  conflicts.setWorkGroups(&groups);
  return [detector = &conflicts] { detector->setWorkGroups(nullptr); };
}

WiringUndo installInputLayer(ActuationLayer& layer) {
  Actuation::setLayer(&layer);
  GlobalHotKeys::shared().setLayer(&layer);
  return [] {
    GlobalHotKeys::shared().setLayer(nullptr);
    Actuation::setLayer(nullptr);
  };
}

WiringUndo installCaptureRule(GestureHUDController& hud) {
  // With "Hide HUD on Screen Share" off, our own captures keep the HUD in the shot.
  CaptureService::setAlwaysKept(&hud, [hud = &hud] { return hud->keptWindows(); });
  return [hud = &hud] { CaptureService::setAlwaysKept(hud, nullptr); };
}

WiringUndo installNotifier(std::function<void()> activate) {
  NativeNotifier& notifier = NativeNotifier::shared();
  notifier.useBus(SessionBus::connection());
  notifier.activate = std::move(activate);
  return [] { NativeNotifier::shared().activate = nullptr; };
}

QString storeUnreadableText(const QString& store, const QString& aside) {
  return localizedFormat(QStringLiteral("Store Unreadable"), {QFileInfo(store).fileName(), QFileInfo(aside).fileName()});
}

void install() {
  static bool installed = false;
  if (installed) return;
  installed = true;
  // First, so that the palettes set after it apply over the style.
  FocusRingStyle::install();
  Toaster::shared().setMessageFilter([](const QString& text) { return EnvRedactor::redact(text); });
  ToastPanel::shared();
  FloatingPanel::setStickyMarker(&X11StickyWindow::mark);
  CaptureService::setWindowHider(&CaptureWindowHider::hideForCapture);
  installAppearance();
  ButtonKeys::install();
  FolderAccessDialogs::install();
  KeychainConsentAlert::install();
  ResumeConflictAlert::install();
  CameraPrePrompt::install();
}

}  // namespace AppHooks

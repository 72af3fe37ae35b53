// Each feature's settings object signals its own changes; here each signal is connected to what
// applies the change: the HUD's screen-share rule, the autostart entry, the prompt's open
// requests and its display, the speaker, the wake word, the hot keys, the radial style, the
// loupe, the interface's texts and colours, and the phone server.
#include "shell/app_container.h"

#include <QSettings>

#include "actuation/decision_key_interceptor.h"
#include "decisions/app_state.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "gestures/view/gesture_hud_controller.h"
#include "interaction/runtime_coordinator.h"
#include "kit/localization_manager.h"
#include "phone/mobile_server.h"
#include "screen/loupe_model.h"
#include "screen/view/frame_select_controller.h"
#include "shell/login_item.h"
#include "voice/speaker.h"
#include "voice/wake_word_listener.h"

void AppContainer::installSettingsEffects() {
  connect(hudSettings_.get(), &HUDSettings::hideHUDOnScreenShareChanged, this,
          [this](bool value) { hudController_->setHideOnScreenShare(value); });
  connect(loginItem_.get(), &LoginItemSetting::launchAtLoginChanged, this,
          [this] { applyLaunchAtLogin(loginItem_->launchAtLogin()); });
  connect(promptSettings_.get(), &PromptSettings::showPromptOverlayChanged, this, &AppContainer::applyShowPromptOverlay);
  connect(promptSettings_.get(), &PromptSettings::overlayDisplayIDChanged, this, &AppContainer::applyOverlayDisplay);
  connect(voiceSettings_.get(), &VoiceSettings::speechEnabledChanged, this, &AppContainer::applySpeechEnabled);
  connect(voiceSettings_.get(), &VoiceSettings::wakeWordEnabledChanged, this, [this] { runtime_->reconcileWakeWord(); });
  connect(voiceSettings_.get(), &VoiceSettings::sttLanguageCodeChanged, this, [this] {
    if (wakeWord_->isActive()) wakeWord_->reloadLocale();
  });
  connect(shortcutSettings_.get(), &ShortcutSettings::shortcutsEnabledChanged, this, [this] { runtime_->shortcutsChanged(); });
  connect(shortcutSettings_.get(), &ShortcutSettings::cockpitShortcutChanged, this, [this](CockpitShortcut value) {
    decisionKeys_->cockpitShortcut = value;
    decisionKeys_->refreshGrabs();
  });
  connect(shortcutSettings_.get(), &ShortcutSettings::captureShortcutChanged, this, [this] { applyCaptureShortcut(true); });
  connect(radialSettings_.get(), &RadialSettings::radialStyleSolidChanged, this, [this] { applyRadialStyle(); });
  connect(loupeSettings_.get(), &LoupeSettings::loupeStyleChanged, this, [this](LoupeStyle value) { loupe_->setStyle(value); });
  connect(interfaceSettings_.get(), &InterfaceSettings::uiLanguageChanged, this,
          [](UILanguage value) { LocalizationManager::shared().setCurrentLanguage(value); });
  connect(interfaceSettings_.get(), &InterfaceSettings::appearanceModeChanged, this, [this] { applyAppearance(); });
  connect(phoneServerSwitch_.get(), &PhoneServerSwitch::switched, this, &AppContainer::applyMobileServer);
}

void AppContainer::applyLaunchAtLogin(bool value) {
  if (LoginItem::setEnabled(value)) return;
  // The entry refused the change: the setting flips back to the entry's real state.
  const bool actual = LoginItem::isEnabled();
  if (actual != loginItem_->launchAtLogin()) loginItem_->setLaunchAtLogin(actual);
}

void AppContainer::applyShowPromptOverlay(bool value) {
  // Off releases every open request to the agent.
  if (!value) appState_->releaseAllToClaudeCode();
  runtime_->syncPromptOverlay();
}

void AppContainer::applySpeechEnabled(bool value) {
  speaker_->isEnabled = value;
  if (!value) speaker_->stopSpeaking();
}

void AppContainer::applyOverlayDisplay() {
  // Another display: the saved panel anchors are forgotten and the panels laid out anew.
  QSettings settings;
  settings.remove(kPromptAnchor);
  promptOverlayController_->relayout();
  settings.remove(kFrameSelectAnchor);
  frameSelect_->relayoutOptions();
  hudController_->moveToDefaultPlace();
}

void AppContainer::applyMobileServer(bool value) {
  if (value)
    mobileServer()->start();
  else if (mobileServer_)
    mobileServer_->stop();
}

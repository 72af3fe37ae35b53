// The composition root: the one object that owns every long-lived controller of the app and the
// features' settings objects that the menu and the settings window bind to. It makes them in
// order, then calls each feature's wiring in order (each wiring file lives with its feature and
// hands back the undo of what it connected), then starts the services. At teardown the wirings
// come apart in reverse, the last wired first, before any member goes; wirings() is their log.
// Built once, before the first window, and kept for the life of the process. Main thread only.
//
// A controller of a subsystem that is not part of this build yet has its place kept as a null
// member below, in creation order; the issue that builds it creates it there and wires it.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>

#include "actuation/shortcut_settings.h"
#include "decisions/prompt_settings.h"
#include "fleet/fleet_waiting_count.h"
#include "gestures/hud_settings.h"
#include "interaction/permission_mode.h"
#include "interaction/radial_settings.h"
#include "kit/interface_settings.h"
#include "phone/phone_server_switch.h"
#include "screen/loupe_settings.h"
#include "shell/login_item_setting.h"
#include "shell/wiring_steps.h"
#include "voice/voice_settings.h"

class AlertCenter;
class AppState;
class CockpitOverlayController;
class ConflictDetector;
class DecisionKeyInterceptor;
class DragSelectController;
class FrameSelectController;
class GestureController;
class GestureHUDController;
class HandEngine;
class HookConnector;
class KeyInputLayer;
class LoupeModel;
class LoupeOverlayController;
class MobilePairingWindowController;
class MobileServer;
class OwnedUserStores;
class PermissionsCenter;
class PointerController;
class Policy;
class PromptOverlayController;
class RadialMenuController;
class ResponseOverlayController;
class RuntimeActions;
class RuntimeCoordinator;
class ShellActions;
class SessionActivityRecorder;
class SessionFloatController;
class SessionPipeline;
class SessionPrefs;
class SessionQueryServer;
class SessionsOverlayController;
class SleepGuardLockOverlayController;
class Speaker;
class SpeechRecognizer;
class UpdateOfferDialog;
class UpdateOffers;
class UpdaterController;
class UsageOverlayController;
class UsageStore;
class WakeGlowController;
class WakeWordListener;
class WindowWatch;
class X11KeyInputLayer;
class CommandRouter;
class CockpitPickerController;

// Subsystems not built yet: their controllers' places.
class ChannelManager;
class MobileMonitorWebViewController;
class PermissionsWindowController;
class TutorialWindowController;
class WizardWindowController;

class AppContainer : public QObject {
  Q_OBJECT
 public:
  // Builds and wires everything. `helperDirectory` is where `pawlet` is looked for (empty: the
  // folder of the running executable).
  explicit AppContainer(const QString& helperDirectory = {}, QObject* parent = nullptr);
  ~AppContainer() override;

  // Owned objects.
  AppState* appState() const { return appState_.get(); }
  HandEngine* handEngine() const { return handEngine_.get(); }
  GestureController* gestureController() const { return gestureController_.get(); }
  PromptOverlayController* promptOverlayController() const { return promptOverlayController_.get(); }
  SpeechRecognizer* speechRecognizer() const { return speechRecognizer_.get(); }
  LoupeModel* loupe() const { return loupe_.get(); }
  HookConnector* hookConnector() const { return hookConnector_.get(); }
  Policy* policy() const { return policy_.get(); }
  PermissionsCenter* permissionsCenter() const { return permissionsCenter_.get(); }
  // The settings window's owner; the tray menu's "Settings" shows it (shell/settings_window_opener.h).
  PermissionsWindowController* permissionsWindow() const { return permissionsWindow_.get(); }
  // The first-run wizard's and the tutorial's owners (shell/onboarding_opener.h shows them).
  WizardWindowController* wizardWindow() const { return wizardWindow_; }
  TutorialWindowController* tutorialWindow() const { return tutorialWindow_; }
  UpdaterController* updater() const { return updater_; }
  CockpitOverlayController* cockpitOverlay() const { return cockpitOverlay_.get(); }
  // The session float over the cockpit store, made on first use; the fleet monitor opens it.
  SessionFloatController* sessionFloat();
  RuntimeCoordinator* runtime() const { return runtime_.get(); }
  WakeWordListener* wakeWord() const { return wakeWord_.get(); }
  CommandRouter* commandRouter() const { return commandRouter_.get(); }
  Speaker* speaker() const { return speaker_.get(); }
  SessionActivityRecorder* activity() const { return activity_.get(); }
  SessionQueryServer* sessionQuery() const { return sessionQuery_.get(); }
  DecisionKeyInterceptor* decisionKeys() const { return decisionKeys_.get(); }
  KeyInputLayer* keyInput() const;
  FrameSelectController* frameSelect() const { return frameSelect_.get(); }
  UsageStore* usage() const { return usage_.get(); }
  ChannelManager* channel() const { return channel_; }
  // The open offer of a verified update, if one is shown.
  UpdateOfferDialog* updateOffer() const;
  // What was wired, in order, and (once teardown began) what came apart.
  WiringSteps& wirings() { return wirings_; }
  // The features' settings, each read from QSettings at start-up and signalling its own changes;
  // each feature's wiring applies them.
  HUDSettings& hudSettings() const { return *hudSettings_; }
  LoginItemSetting& loginItem() const { return *loginItem_; }
  PromptSettings& promptSettings() const { return *promptSettings_; }
  FleetWaitingCount& fleetWaiting() const { return *fleetWaiting_; }
  VoiceSettings& voiceSettings() const { return *voiceSettings_; }
  ShortcutSettings& shortcutSettings() const { return *shortcutSettings_; }
  RadialSettings& radialSettings() const { return *radialSettings_; }
  LoupeSettings& loupeSettings() const { return *loupeSettings_; }
  InterfaceSettings& interfaceSettings() const { return *interfaceSettings_; }
  PhoneServerSwitch& phoneServerSwitch() const { return *phoneServerSwitch_; }
  // The one phone server, made on first use.
  MobileServer* mobileServer();
  // The app's come-forward action (what a second launch triggers), set by the application; a click
  // on one of the app's desktop notifications runs it.
  std::function<void()> comeForward;
  // The cockpit window: opened with the focus, toggled (closed when it is the visible focused
  // window), or brought to the front without taking the focus (a drag from another program).
  void openCockpit();
  void toggleCockpit();
  void revealCockpitForDrag();
  // The menu's and the radial menu's actions. The agent commands type into the sessions picked in
  // the send-to picker; showClaudeTerminal brings the current channel session's terminal forward.
  using PermissionMode = ::PermissionMode;
  void toggleCamera();
  void showClaudeTerminal();
  void showUsagePanel();
  void injectCommand(const QString& command, const QString& label, bool confirm);
  void setMode(PermissionMode mode);
  // The cockpit window with its megaphone settings sheet asked for (the card bell's configure item).
  void openMegaphoneConfig();
  // The phone page inside the app, at its address marked "embed=1"; until the embedded page
  // exists, `showMobileMonitor` receives the address (unset: it is only logged).
  static QString embeddedMonitorURL(const QString& url);
  void openMobileMonitor(const QString& url);
  std::function<void(const QString& address)> showMobileMonitor;
  // The first-run wizard's end: "onboardingCompleted", and the install reported once terms were accepted.
  void completeOnboarding();
  // The menu's Quit: ends every card and writes the cockpit file, then quits.
  void quit();

 private:
  void createUserStores();
  void createSettings();
  void createOwnedObjects(const QString& helperDirectory);
  // Each feature's wiring, in order; then the services, the runtime's loop last but the phone.
  void wireFeatures();
  void startServices();
  void wire(const char* name, WiringUndo undo = {});
  WindowWatch* windowWatch();
  void showCockpit(bool focus);
  void openPairing();

  // The user's workspaces, work groups and vaults: made first and gone last, since every feature
  // reads them.
  std::unique_ptr<OwnedUserStores> userStores_;
  // The process's one session prefs, conflict detector and alert feed (parts not handed them yet
  // still reach them as shared), handed to the features whose views read them; not owned.
  SessionPrefs* sessionPrefs_ = nullptr;
  ConflictDetector* conflicts_ = nullptr;
  AlertCenter* alerts_ = nullptr;
  // Before the objects it wires, so that its steps come apart before any of them goes.
  WiringSteps wirings_;
  // Settings, before every controller whose callbacks read them, so that they outlive them.
  std::unique_ptr<HUDSettings> hudSettings_;
  std::unique_ptr<LoginItemSetting> loginItem_;
  std::unique_ptr<PromptSettings> promptSettings_;
  std::unique_ptr<FleetWaitingCount> fleetWaiting_;
  std::unique_ptr<VoiceSettings> voiceSettings_;
  std::unique_ptr<ShortcutSettings> shortcutSettings_;
  std::unique_ptr<RadialSettings> radialSettings_;
  std::unique_ptr<LoupeSettings> loupeSettings_;
  std::unique_ptr<InterfaceSettings> interfaceSettings_;
  std::unique_ptr<PhoneServerSwitch> phoneServerSwitch_;

  // Owned objects, in creation order. Null members are subsystems not built yet.
  // The denylist outlives every view that checks a command against it: teardown of the audio
  // objects below runs the event loop, which can still deliver a queued refresh to the prompt.
  std::unique_ptr<Policy> policy_;
  std::unique_ptr<AppState> appState_;
  std::unique_ptr<HandEngine> handEngine_;
  std::unique_ptr<GestureController> gestureController_;
  std::unique_ptr<GestureHUDController> hudController_;
  std::unique_ptr<WakeGlowController> wakeGlow_;
  std::unique_ptr<SleepGuardLockOverlayController> sleepGuardLockOverlay_;
  std::unique_ptr<PromptOverlayController> promptOverlayController_;
  std::unique_ptr<X11KeyInputLayer> keyInput_;
  std::unique_ptr<DecisionKeyInterceptor> decisionKeys_;
  std::unique_ptr<Speaker> speaker_;
  std::unique_ptr<SpeechRecognizer> speechRecognizer_;
  std::unique_ptr<WakeWordListener> wakeWord_;
  std::unique_ptr<CommandRouter> commandRouter_;
  ChannelManager* channel_ = nullptr;  // child of this object
  std::unique_ptr<UsageStore> usage_;
  std::unique_ptr<RadialMenuController> radialMenu_;
  std::unique_ptr<PointerController> pointer_;
  std::unique_ptr<LoupeModel> loupe_;
  std::unique_ptr<FrameSelectController> frameSelect_;
  std::unique_ptr<ResponseOverlayController> responseOverlay_;
  std::unique_ptr<LoupeOverlayController> globalLoupe_;
  std::unique_ptr<PermissionsCenter> permissionsCenter_;
  std::unique_ptr<PermissionsWindowController> permissionsWindow_;
  std::unique_ptr<UsageOverlayController> usageOverlay_;  // after usage_: its panel reads the store
  std::unique_ptr<SessionsOverlayController> sessionsOverlay_;  // the floating sessions panel's empty holder
  std::unique_ptr<CockpitOverlayController> cockpitOverlay_;  // makes the CockpitStore
  std::unique_ptr<SessionFloatController> sessionFloat_;                 // lazy, after cockpitOverlay_
  std::unique_ptr<WindowWatch> windowWatch_;                             // lazy
  std::unique_ptr<MobileServer> mobileServer_;                           // lazy
  std::unique_ptr<CockpitPickerController> picker_;
  std::unique_ptr<DragSelectController> dragSelect_;
  std::unique_ptr<SessionQueryServer> sessionQuery_;
  std::unique_ptr<SessionActivityRecorder> activity_;
  std::unique_ptr<SessionPipeline> pipeline_;  // relays answers along the cockpit's links
  TutorialWindowController* tutorialWindow_ = nullptr;  // child of this object
  WizardWindowController* wizardWindow_ = nullptr;      // child of this object
  std::unique_ptr<MobilePairingWindowController> mobilePairingWindow_;  // lazy
  std::unique_ptr<MobileMonitorWebViewController> mobileMonitorWebView_;
  std::unique_ptr<HookConnector> hookConnector_;
  UpdaterController* updater_ = nullptr;  // the shared instance, not owned
  std::unique_ptr<UpdateOffers> updateOffers_;
  std::unique_ptr<RuntimeCoordinator> runtime_;
  std::unique_ptr<RuntimeActions> actions_;  // the flows the menus and keys start, over the runtime
  std::unique_ptr<ShellActions> shellActions_;  // agent commands, the stop reaction, outside-terminal notices
};

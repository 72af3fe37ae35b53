// The composition root: the one object that owns every long-lived controller of the app and the
// features' settings objects that the menu and the settings window bind to, and wires each
// setting's change to what applies it. Built once, before the first
// window, and kept for the life of the process.
//
// A controller of a subsystem that is not part of this build yet has its place kept as a null
// member below, in creation order; the issue that builds it creates it there and wires it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <memory>

#include "actuation/shortcut_settings.h"
#include "decisions/prompt_settings.h"
#include "fleet/fleet_waiting_count.h"
#include "gestures/hud_settings.h"
#include "interaction/radial_settings.h"
#include "kit/interface_settings.h"
#include "phone/phone_server_switch.h"
#include "screen/loupe_settings.h"
#include "shell/login_item_setting.h"
#include "voice/voice_settings.h"

class ActuationLayer;
class AppState;
class OwnedUserStores;
class CockpitOverlayController;
class GestureController;
class HandEngine;
class HookConnector;
class KeyInputLayer;
class LoupeModel;
class Policy;
class PromptOverlayController;
class RuntimeCoordinator;
class SessionQueryServer;
class SpeechRecognizer;
class UpdateOfferDialog;
class UsageStore;
class UpdaterController;

// Subsystems not built yet: their controllers' places.
class ChannelManager;
class CockpitPickerController;
class CommandRouter;
class DecisionKeyInterceptor;
class DragSelectController;
class FleetMonitorController;
class FrameSelectController;
class GestureHUDController;
class LoupeOverlayController;
class MobileMonitorWebViewController;
class MobilePairingWindowController;
class MobileServer;
class PermissionsCenter;
class PermissionsWindowController;
class PointerController;
class RadialMenuController;
class ResponseOverlayController;
class SessionActivityRecorder;
class SessionFloatController;
class SessionPipeline;
class SessionsOverlayController;
class SleepGuardLockOverlayController;
class Speaker;
class TutorialWindowController;
class UsageOverlayController;
class WakeGlowController;
class WakeWordListener;
class WindowWatch;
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
  UpdaterController* updater() const { return updater_; }
  CockpitOverlayController* cockpitOverlay() const { return cockpitOverlay_.get(); }
  // The session float over the cockpit store, made on first use; the fleet monitor opens it.
  SessionFloatController* sessionFloat();
  RuntimeCoordinator* runtime() const { return runtime_.get(); }
  WakeGlowController* wakeGlow() const { return wakeGlow_.get(); }
  WakeWordListener* wakeWord() const { return wakeWord_.get(); }
  CommandRouter* commandRouter() const { return commandRouter_.get(); }
  Speaker* speaker() const { return speaker_.get(); }
  SleepGuardLockOverlayController* sleepGuardLockOverlay() const { return sleepGuardLockOverlay_.get(); }
  SessionActivityRecorder* activity() const { return activity_.get(); }
  // Made on first use, when the services start.
  SessionQueryServer* sessionQuery() const { return sessionQuery_.get(); }
  // The open offer of a verified update, if one is shown.
  UpdateOfferDialog* updateOffer() const;

  // The features' settings, each read from QSettings at start-up and signalling its own changes;
  // what a change does is wired here (app_container_settings.cpp).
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
  // The one phone server, made on first use from the cockpit store, the app state, the usage
  // store, the permissions centre and the activity recorder.
  MobileServer* mobileServer();
  // The pairing window, its switch bound to the phone server's (the cockpit's "qrcode" button).
  void openMobilePairing();

  void applyAppearance();
  void applyCaptureShortcut(bool announce);
  // The capture hot keys' actions: drag select (its panel comes with the cockpit panels) and the
  // hand-over of the front application's selected text.
  void startDragSelect();
  // Where nothing composites, the full-screen panels paint a still of the screen under their dimming.
  void wireFullScreenStills();
  void startSelectionGrab();
  RadialMenuController* radialMenu() const { return radialMenu_.get(); }
  PointerController* pointer() const { return pointer_.get(); }
  UsageStore* usage() const { return usage_.get(); }
  ChannelManager* channel() const { return channel_; }
  UsageOverlayController* usageOverlay() const { return usageOverlay_.get(); }
  // The radial menu's actions that belong to the agent commands and talk: each is named here and
  // logs one diagnostic event until those flows exist.
  void injectCommand(const QString& command, const QString& labelKey, bool confirm);
  void setMode(const QString& permissionMode);
  void showClaudeTerminal();
  void startTalkFromMenu(const QString& target);
  void showUsagePanel();

  // The app's come-forward action (what a second launch triggers), set by the application; a click
  // on one of the app's desktop notifications runs it.
  std::function<void()> comeForward;

  // The cockpit window: opened with the focus, toggled (closed when it is the visible focused
  // window), or brought to the front without taking the focus (a drag from another program).
  void openCockpit();
  void toggleCockpit();
  void revealCockpitForDrag();
  WindowWatch* windowWatch();
  // The menu's camera button: a running camera stops (and the HUD hides), else a manual capture
  // starts.
  void toggleCamera();
  void hideGestureHUD();
  // The closed voice commands: each returns its confirmation.
  QString voiceStopCamera();
  QString voiceEnableGestures();
  DecisionKeyInterceptor* decisionKeys() const { return decisionKeys_.get(); }
  KeyInputLayer* keyInput() const { return keyInput_.get(); }

  // Two OK hands (or the menu) open frame select for framing, unless a reply or a send is under way.
  void startFrameSelect();
  FrameSelectController* frameSelect() const { return frameSelect_.get(); }
  LoupeOverlayController* globalLoupe() const { return globalLoupe_.get(); }

  // The menu's Quit: ends what runs (card processes, once the cockpit exists) and quits.
  void quit();

  // The toast of a store set aside as unreadable: the store's file name and its copy's.
  static QString storeUnreadableText(const QString& store, const QString& aside);
  // Settings keys the container itself writes or forgets.
  static inline const QString kPromptAnchor = QStringLiteral("promptOverlay.anchor.v1");
  static inline const QString kFrameSelectAnchor = QStringLiteral("frameSelect.optionsAnchor.v1");
  static inline const QString kOnboardingCompleted = QStringLiteral("onboardingCompleted");

 private:
  void createOwnedObjects(const QString& helperDirectory);
  void createSettings();
  // Connects each setting's change signal to what applies it.
  void installSettingsEffects();
  void applyLaunchAtLogin(bool value);
  void applyShowPromptOverlay(bool value);
  void applySpeechEnabled(bool value);
  void applyOverlayDisplay();
  void applyMobileServer(bool value);
  void createLateObjects();
  void installCallbacks();
  void installUpdaterCallbacks();
  void installNotifier();
  void installStoreNotices();
  void installRuntimeCallbacks();
  // Frame select's callbacks, the key layer's Escape notices and the start-up prune of the shots.
  void installScreenTools();
  // The response panel's buttons and the runtime's sender of texts to agents.
  void installReplies();
  // The cockpit window's Report tab page.
  void installReportPage();
  // The cockpit's pairing button opens the pairing window.
  void installPhonePairing();
  // Dictation, the wake word, the command router and the speaker, wired to each other and the glow.
  void installVoice();
  void installClosedCommands();
  // The router's send hook: the text to the current agent target, then the outcome told.
  void sendToAgent(const QString& text);
  void reportSend(bool ok, const QString& text);
  // A text went to an agent by voice: the runtime awaits its answer.
  void markAwaitingAgentReply();
  // The decision key interceptor answers through the runtime; the cockpit shortcut toggles the
  // cockpit window.
  void installDecisionKeys();
  void offerUpdate(const QString& version, const QString& notes);
  void reportUpdateCheck(bool userInitiated);
  void startServices();
  // The session-query server over the usage history, the session preferences and the cockpit.
  SessionQueryServer& makeSessionQuery();
  // Starts the activity recorder with the cockpit's pids and the open decisions, and takes the
  // fleet waiting count from each of its passes.
  void activityTracking();
  // The radial menu's tree, its style, the hot keys' layer and the drag watch.
  void buildRadialMenu();
  void applyRadialStyle();
  void installActuation();
  void teardownActuation();
  // The store's decision state, then the window watch, before every cockpit show.
  void prepareCockpit();
  // The user's workspaces, work groups and vaults: made first and gone last, since every feature
  // reads them.
  std::unique_ptr<OwnedUserStores> userStores_;
  // Settings, first so that they outlive every controller whose callbacks read them.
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
  std::unique_ptr<KeyInputLayer> keyInput_;
  ActuationLayer* actuation_ = nullptr;  // the same layer as keyInput_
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
  [[maybe_unused]] PermissionsWindowController* permissionsWindow_ = nullptr;
  std::unique_ptr<UsageOverlayController> usageOverlay_;  // after usage_: its panel reads the store
  [[maybe_unused]] SessionsOverlayController* sessionsOverlay_ = nullptr;
  std::unique_ptr<CockpitOverlayController> cockpitOverlay_;  // makes the CockpitStore
  std::unique_ptr<SessionFloatController> sessionFloat_;                 // lazy, after cockpitOverlay_
  [[maybe_unused]] FleetMonitorController* fleetMonitor_ = nullptr;      // lazy
  std::unique_ptr<WindowWatch> windowWatch_;                             // lazy
  std::unique_ptr<MobileServer> mobileServer_;                           // lazy
  std::unique_ptr<CockpitPickerController> picker_;
  std::unique_ptr<DragSelectController> dragSelect_;
  std::unique_ptr<SessionQueryServer> sessionQuery_;                     // lazy
  std::unique_ptr<SessionActivityRecorder> activity_;
  std::unique_ptr<SessionPipeline> pipeline_;  // relays answers along the cockpit's links
  [[maybe_unused]] TutorialWindowController* tutorialWindow_ = nullptr;
  [[maybe_unused]] WizardWindowController* wizardWindow_ = nullptr;
  std::unique_ptr<MobilePairingWindowController> mobilePairingWindow_;  // lazy
  [[maybe_unused]] MobileMonitorWebViewController* mobileMonitorWebView_ = nullptr;
  std::unique_ptr<HookConnector> hookConnector_;
  UpdaterController* updater_ = nullptr;  // the shared instance, not owned
  std::unique_ptr<RuntimeCoordinator> runtime_;
  QPointer<UpdateOfferDialog> updateOffer_;
};

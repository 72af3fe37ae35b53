#include "shell/app_container.h"

#include <QCoreApplication>
#include <QPointer>

#include "actuation/decision_key_interceptor.h"
#include "alerts/alert_center.h"
#include "alerts/webhook_config_store.h"
#include "bridge/session_query_server.h"
#include "card/view/session_float_controller.h"
#include "catalog/session_prefs.h"
#include "catalog/session_title.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/session_query_seams.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_picker_controller.h"
#include "cockpit/view/cockpit_wiring.h"
#include "decisions/app_state.h"
#include "decisions/decisions_wiring.h"
#include "decisions/hook_connector.h"
#include "decisions/policy.h"
#include "decisions/gesture_controller.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "gateways/keychain_consent.h"
#include "gateways/usage_store_seams.h"
#include "gestures/clock_seconds.h"
#include "gestures/hand_engine.h"
#include "gestures/view/gesture_hud_controller.h"
#include "gestures/view/gestures_wiring.h"
#include "groups/conflict_detector.h"
#include "interaction/decision_keys_wiring.h"
#include "interaction/runtime_actions.h"
#include "interaction/runtime_coordinator.h"
#include "interaction/runtime_wiring.h"
#include "interaction/view/radial_menu_controller.h"
#include "interaction/view/radial_wiring.h"
#include "interaction/view/response_overlay_controller.h"
#include "alerts/window_watch.h"
#include "keepawake/view/sleep_guard_lock_overlay_controller.h"
#include "kit/analytics/analytics.h"
#include "kit/debug_log.h"
#include "kit/interface_wiring.h"
#include "live/delivery_receipts.h"
#include "live/session_pipeline.h"
#include "phone/mobile_server.h"
#include "phone/view/mobile_monitor_web_view_controller.h"
#include "phone/view/mobile_pairing_window_controller.h"
#include "phone/view/phone_wiring.h"
#include "platform/x11/x11_key_input_layer.h"
#include "report/session_activity_recorder.h"
#include "report/view/report_wiring.h"
#include "screen/loupe_model.h"
#include "screen/view/drag_select_controller.h"
#include "screen/view/frame_select_controller.h"
#include "screen/view/loupe_overlay_controller.h"
#include "screen/view/pointer_controller.h"
#include "screen/view/screen_wiring.h"
#include "shell/app_hooks.h"
#include "shell/actions/first_run.h"
#include "shell/actions/shell_actions.h"
#include "shell/login_item_wiring.h"
#include "settings/permissions_center.h"
#include "settings/view/permissions_window_controller.h"
#include "shell/desktop_permission_sources.h"
#include "shell/update_offers.h"
#include "shell/updater_controller.h"
#include "usage/usage_store.h"
#include "usage/view/usage_overlay_controller.h"
#include "usage/view/usage_wiring.h"
#include "vault/owned_user_stores.h"
#include "worktrees/workspace_store.h"
#include "vault/sync/vault_sync_engine.h"
#include "voice/command_router.h"
#include "voice/speaker.h"
#include "voice/speech_recognizer.h"
#include "voice/view/voice_wiring.h"
#include "voice/view/wake_glow_controller.h"
#include "voice/wake_word_listener.h"
#include "bridge/launch/channel_manager.h"
#include "settings/view/onboarding/tutorial_window_controller.h"
#include "settings/view/onboarding/wizard_window_controller.h"
#include "shell/onboarding_opener.h"
#include "bridge/view/channel_wiring.h"
#include "browser/view/sessions_overlay_controller.h"
#include "cockpit/cockpit_persistence.h"
#include "fleet/view/fleet_monitor_wiring.h"
#include "shell/ambrel_app.h"
#include "browser/view/sessions_page_wiring.h"

AppContainer::AppContainer(const QString& helperDirectory, QObject* parent) : QObject(parent) {
  AppHooks::install();
  AppHooks::installForApp();
  wire("hooks");
  createUserStores();
  createSettings();
  createOwnedObjects(helperDirectory);
  wireFeatures();
  startServices();
}

// Every wiring comes apart, the last wired first; the members then go in reverse order of declaration.
AppContainer::~AppContainer() { wirings_.tearDown(); }

void AppContainer::wire(const char* name, WiringUndo undo) { wirings_.add(QString::fromLatin1(name), std::move(undo)); }

void AppContainer::createUserStores() {
  // The user's workspaces, work groups and vaults, made once and handed to whoever uses them.
  userStores_ = std::make_unique<OwnedUserStores>();
  sessionPrefs_ = &SessionPrefs::shared();
  conflicts_ = &ConflictDetector::shared();
  alerts_ = &AlertCenter::shared();
  const UserStores stores = userStores_->refs();
  stores.workspaces.writeBehind();  // a click's selection and focus changes cost one write, after it
  wire("user stores", AppHooks::installConflictGroups(*conflicts_, stores.groups));
  // Vault sync takes the vault store's changes from launch; no pass runs until a change or its
  // 300-s loop.
  VaultSyncEngine::makeShared(stores.vaults);
}

void AppContainer::createSettings() {
  hudSettings_ = std::make_unique<HUDSettings>();
  loginItem_ = std::make_unique<LoginItemSetting>();
  promptSettings_ = std::make_unique<PromptSettings>();
  fleetWaiting_ = std::make_unique<FleetWaitingCount>();
  voiceSettings_ = std::make_unique<VoiceSettings>();
  shortcutSettings_ = std::make_unique<ShortcutSettings>();
  radialSettings_ = std::make_unique<RadialSettings>();
  loupeSettings_ = std::make_unique<LoupeSettings>();
  interfaceSettings_ = std::make_unique<InterfaceSettings>();
  phoneServerSwitch_ = std::make_unique<PhoneServerSwitch>();
  wire("settings");
}

void AppContainer::createOwnedObjects(const QString& helperDirectory) {
  // The hook server listens from here on; requests are handled once the event loop runs.
  appState_ = std::make_unique<AppState>(&SessionTitle::ofRequest);
  wire("hook server");
  handEngine_ = std::make_unique<HandEngine>();
  gestureController_ = std::make_unique<GestureController>();
  hudController_ = std::make_unique<GestureHUDController>();
  wakeGlow_ = std::make_unique<WakeGlowController>();
  sleepGuardLockOverlay_ = std::make_unique<SleepGuardLockOverlayController>();
  promptOverlayController_ = std::make_unique<PromptOverlayController>();
  keyInput_ = std::make_unique<X11KeyInputLayer>();
  decisionKeys_ = std::make_unique<DecisionKeyInterceptor>(
      keyInput_.get(), [clock = systemMonotonicClock()] { return clockSeconds(*clock); });
  speaker_ = std::make_unique<Speaker>();
  speechRecognizer_ = std::make_unique<SpeechRecognizer>();
  wakeWord_ = std::make_unique<WakeWordListener>();
  commandRouter_ = std::make_unique<CommandRouter>();
  channel_ = ChannelWiring::create(this);
  usage_ = std::make_unique<UsageStore>(UsageStoreSeams::app());
  radialMenu_ = std::make_unique<RadialMenuController>(usage_.get());
  pointer_ = std::make_unique<PointerController>();
  loupe_ = std::make_unique<LoupeModel>();
  frameSelect_ = std::make_unique<FrameSelectController>();
  responseOverlay_ = std::make_unique<ResponseOverlayController>(loupe_.get());
  globalLoupe_ = std::make_unique<LoupeOverlayController>();
  usageOverlay_ = std::make_unique<UsageOverlayController>();
  sessionsOverlay_ = std::make_unique<SessionsOverlayController>();
  cockpitOverlay_ = std::make_unique<CockpitOverlayController>(userStores_->refs());
  picker_ = std::make_unique<CockpitPickerController>();
  pipeline_ = std::make_unique<SessionPipeline>();
  dragSelect_ = std::make_unique<DragSelectController>();
  activity_ = std::make_unique<SessionActivityRecorder>();
  permissionsCenter_ =
      std::make_unique<PermissionsCenter>(std::make_shared<DesktopPermissionSources>(
          SpeechPermissionProbe::desktop(), [settings = voiceSettings_.get()] { return settings->sttLocale(); }));
  permissionsWindow_ = std::make_unique<PermissionsWindowController>();
  wizardWindow_ = new WizardWindowController(this);
  tutorialWindow_ = new TutorialWindowController(this);
  hookConnector_ = helperDirectory.isEmpty() ? std::make_unique<HookConnector>()
                                             : std::make_unique<HookConnector>(helperDirectory);
  policy_ = std::make_unique<Policy>();
  updater_ = &UpdaterController::shared();
  runtime_ = std::make_unique<RuntimeCoordinator>(RuntimeCollaborators{
      appState_.get(), handEngine_.get(), gestureController_.get(), hudController_.get(),
      promptOverlayController_.get(), speaker_.get(), speechRecognizer_.get(), wakeWord_.get(), radialMenu_.get(),
      pointer_.get(), frameSelect_.get(), responseOverlay_.get(), globalLoupe_.get(), cockpitOverlay_.get(),
      picker_.get(), [policy = policy_.get()](const QString& summary) { return policy->blockedPattern(summary); },
      loupe_.get(), dragSelect_.get()});
  actions_ = std::make_unique<RuntimeActions>(RuntimeActions::Parts{
      *runtime_, *handEngine_, *hudController_, *hudSettings_, *frameSelect_, *dragSelect_, *responseOverlay_});
  CockpitStore& store = cockpitOverlay_->store();
  shellActions_ = std::make_unique<ShellActions>(ShellActions::Parts{
      *cockpitOverlay_, store.typing(), store.layout(), store.drawers(), store.finishNotices(), store.cacheBars(), *runtime_, *actions_, *appState_, *pipeline_, *activity_, *channel_, *speaker_,
      [this] { return sessionFloat_.get(); }, [this] { return sessionFloat(); }});
}

void AppContainer::wireFeatures() {
  CockpitStore& store = cockpitOverlay_->store();
  wire("cockpit seams", AppHooks::installCockpitSeams(store));
  wire("interface", InterfaceWiring::wire(*interfaceSettings_));
  wire("prompt", DecisionsWiring::wire(*appState_, *promptSettings_));
  wire("input layer", AppHooks::installInputLayer(*keyInput_));
  wire("cockpit", CockpitWiring::wire({*cockpitOverlay_, *keyInput_, *sleepGuardLockOverlay_, *picker_,
                                       *pipeline_, *appState_, *sessionPrefs_, *conflicts_, [this] { openCockpit(); },
                                       [this] { revealCockpitForDrag(); },
                                       ReportWiring::pageMaker(store.live(), usage_.get(), userStores_->refs().groups), [this] { openPairing(); },
                                       [this] { openCockpit(); windowWatch()->setConfigSheetRequested(true); }}));
  wire("sessions page", SessionsPageWiring::wire(cockpitOverlay_->slots.makeSessionsPage, {[this] { return usage_ ? usage_->history() : nullptr; }, channel_, &store.resume(), [this] { if (auto* view = cockpitOverlay_->windowView()) view->choose(CockpitWindowView::Tab::workbench); }, *sessionPrefs_, *conflicts_}));
  wire("usage", UsageWiring::wire(*usageOverlay_));
  wire("gestures", GesturesWiring::wire(*hudController_, *hudSettings_));
  wire("capture rule", AppHooks::installCaptureRule(*hudController_));
  wire("screen", ScreenWiring::wire({*dragSelect_, *frameSelect_, *keyInput_, *loupe_, *loupeSettings_,
                                     *shortcutSettings_, CockpitWiring::pickerTakesEscape(*picker_),
                                     [actions = actions_.get()] { actions->startDragSelect(); },
                                     [actions = actions_.get()] { actions->startSelectionGrab(); }}));
  wire("runtime handlers",
       RuntimeWiring::wire({*runtime_, *actions_, *appState_, *hudSettings_, *promptSettings_, *shortcutSettings_,
                            *voiceSettings_, *commandRouter_, *speechRecognizer_, *speaker_, *frameSelect_,
                            *responseOverlay_, *promptOverlayController_, *hudController_, store.typing(),
                            [this] { toggleCockpit(); }}));
  wire("shell actions", shellActions_->wire());
  wire("decision keys", DecisionKeysWiring::wire(*decisionKeys_, *runtime_, *shortcutSettings_, [this] { toggleCockpit(); }));
  wire("voice", VoiceWiring::wire({*speaker_, *speechRecognizer_, *wakeWord_, *commandRouter_, *wakeGlow_,
                                   *voiceSettings_, [runtime = runtime_.get()] { runtime->syncSpeechLifecycle(); },
                                   [runtime = runtime_.get()] { runtime->markAwaitingAgentReply(); },
                                   [actions = actions_.get()] { return actions->stopCameraByVoice(); },
                                   [actions = actions_.get()] { return actions->startGesturesByVoice(); },
                                   [channel = channel_] { return channel->sessionName(); }}));
  wire("radial", RadialWiring::wire(*radialMenu_, *radialSettings_, *pointer_, *actions_,
                                    {[this](const QString& command, const QString& label, bool confirm) {
                                       injectCommand(command, label, confirm);
                                     },
                                     [this](PermissionMode mode) { setMode(mode); }},
                                    [this] { showUsagePanel(); }));
  wire("notifier", AppHooks::installNotifier([this] { comeForward ? comeForward() : void(); }));
  updateOffers_ = std::make_unique<UpdateOffers>(*updater_);
  wire("updates", [this] { updateOffers_.reset(); });
  wire("login item", LoginItemWiring::wire(*loginItem_));
}

void AppContainer::startServices() {
  // The session-query server and the receipt listener are up before the runtime loop starts.
  WebhookConfigStore::shared().load();
  CockpitWiring::trackActivity(*cockpitOverlay_, *activity_, *appState_, *fleetWaiting_);
  // The recorder's passes read the cockpit store and the open decisions: it goes once the loop stopped.
  wire("activity", [this] { activity_.reset(); });
  sessionQuery_ = std::make_unique<SessionQueryServer>(usage_->history(), SessionRegistry(), *sessionPrefs_,
                                                       userStores_->refs().groups,
                                                       SessionQuerySeams::cockpit(&cockpitOverlay_->store()));
  sessionQuery_->start();
  wire("session query");
  DeliveryReceipts::shared().start();
  wire("receipts", [] { DeliveryReceipts::shared().stop(); });  // the socket goes with the run that bound it
  wire("runtime", RuntimeWiring::start(*runtime_, *decisionKeys_));
  if (hookConnector_->helperExists())
    hookConnector_->connect(HookConnector::Assistant::claudeCode);
  else
    hookConnector_->refresh();
  // Silent unless the build carries an analytics key and host; launch counted after accepted terms.
  Analytics::shared().activate();
  Analytics::shared().recordLaunch();
  InterfaceWiring::applyLanguage(*interfaceSettings_);
  updater_->startAutomaticChecks();
  OnboardingOpener::openWizardUnlessCompleted(*this);
  DebugLog::event(QStringLiteral("container_ready"), {{QStringLiteral("hook"), appState_->serverStatus()}});
  CockpitStore& store = cockpitOverlay_->store();
  wire("fleet monitor", FleetMonitorWiring::wire({store.fleet(), store.poll(), store.layout(), store.persistence().prefs(),
                                                  *alerts_, *conflicts_, *sessionFloat(), [this] { openCockpit(); },
                                                  AmbrelApp::menuBarIcon()}));
  mobileMonitorWebView_ = std::make_unique<MobileMonitorWebViewController>();
  wire("phone monitor", PhoneWiring::wireMonitor(*mobileMonitorWebView_, showMobileMonitor));
  // Last, so that it is undone first: the phone server stops before anything it reads goes.
  wire("phone", PhoneWiring::wire(*phoneServerSwitch_, [this] { return mobileServer(); },
                                  [this] { return mobileServer_.get(); }));
}

KeyInputLayer* AppContainer::keyInput() const { return keyInput_.get(); }

UpdateOfferDialog* AppContainer::updateOffer() const { return updateOffers_ ? updateOffers_->current() : nullptr; }

MobileServer* AppContainer::mobileServer() {
  if (mobileServer_) return mobileServer_.get();
  CockpitStore& store = cockpitOverlay_->store();
  const QPointer<PermissionsCenter> permissions(permissionsCenter_.get());
  mobileServer_ = PhoneWiring::makeServer(
      {store.registry(), store.live(), store.fleet(), store.poll(), *appState_, *policy_, usage_.get(), activity_.get(), &userStores_->refs().groups,
       [permissions] { return permissions ? permissions->counted() : QList<PermState>(5, PermState::notRequested); }});
  cockpitOverlay_->followPhoneServer(mobileServer_.get());  // the pairing button shows whether it runs
  return mobileServer_.get();
}

void AppContainer::openPairing() {
  if (!mobilePairingWindow_) mobilePairingWindow_ = std::make_unique<MobilePairingWindowController>();
  PhoneWiring::openPairing(*mobilePairingWindow_, mobileServer(), *phoneServerSwitch_,
                           [this](const QString& url) { openMobileMonitor(url); });
}

SessionFloatController* AppContainer::sessionFloat() {
  if (!sessionFloat_)
    sessionFloat_ = std::make_unique<SessionFloatController>(CardViewParts::of(cockpitOverlay_->store()),
                                                             [this] { openCockpit(); });
  return sessionFloat_.get();
}

WindowWatch* AppContainer::windowWatch() {
  if (!windowWatch_) windowWatch_ = std::make_unique<WindowWatch>([this] { openCockpit(); });
  return windowWatch_.get();
}

void AppContainer::showCockpit(bool focus) {
  // The store's decision state, then the window watch, before every show.
  cockpitOverlay_->store().fleet().setAppState(appState_.get());
  cockpitOverlay_->show(usage_->history(), usage_.get(), windowWatch(), focus);
}

void AppContainer::openCockpit() { showCockpit(true); }
void AppContainer::revealCockpitForDrag() { showCockpit(false); }

void AppContainer::toggleCockpit() {
  if (!cockpitOverlay_->isKeyWindowVisible()) return showCockpit(true);
  cockpitOverlay_->closeWindow();
}

void AppContainer::toggleCamera() { actions_->toggleCamera(); }
void AppContainer::showClaudeTerminal() { shellActions_->showClaudeTerminal(); }
void AppContainer::injectCommand(const QString& command, const QString& label, bool confirm) {
  shellActions_->injectCommand(command, label, confirm);
}
void AppContainer::setMode(PermissionMode mode) { shellActions_->setMode(mode); }

void AppContainer::openMegaphoneConfig() {
  openCockpit();
  windowWatch()->setConfigSheetRequested(true);
}

QString AppContainer::embeddedMonitorURL(const QString& url) { return MobileMonitorAddress::embedded(url); }

void AppContainer::openMobileMonitor(const QString& url) {
  const QString address = embeddedMonitorURL(url);
  if (showMobileMonitor) return showMobileMonitor(address);
  DebugLog::event(QStringLiteral("mobile_monitor_requested"));
}

void AppContainer::completeOnboarding() {
  FirstRun::completeOnboarding([] { Analytics::shared().recordInstall(); });
  // The login question was held back while the wizard showed: a usage reading asks it now.
  if (KeychainConsent::takeHeldBack() && usage_) usage_->refreshNow();
}

void AppContainer::showUsagePanel() {
  usageOverlay_->show(*usage_);
  DebugLog::event(QStringLiteral("radial_action"), {{QStringLiteral("action"), QStringLiteral("showUsagePanel")}});
}

void AppContainer::quit() {
  DebugLog::event(QStringLiteral("quit_requested"));
  // Ends every card and writes the cockpit file before the application is asked to end.
  cockpitOverlay_->store().terminateAll();
  QCoreApplication::quit();
}

#include "shell/app_container.h"
#include "shell/tendrel_gateway_seams.h"
#include "shell/usage_store_seams.h"
#include "phone/mobile_server.h"
#include "phone/view/mobile_pairing_window_controller.h"
#include "shell/permissions_center.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFileInfo>
#include <QTimer>

#include "actuation/decision_key_interceptor.h"
#include "platform/dbus/session_bus.h"
#include "gestures/clock_seconds.h"
#include "decisions/gesture_controller.h"
#include "gestures/hand_engine.h"
#include "card/view/session_float_controller.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_picker_controller.h"
#include "gestures/view/gesture_hud_controller.h"
#include "groups/conflict_detector.h"
#include "interaction/view/radial_menu_controller.h"
#include "interaction/view/response_overlay_controller.h"
#include "screen/capture_service.h"
#include "screen/view/drag_select_controller.h"
#include "screen/view/frame_select_controller.h"
#include "screen/view/loupe_overlay_controller.h"
#include "screen/view/pointer_controller.h"
#include "platform/x11/x11_key_input_layer.h"
#include "shell/digit_release_rule.h"
#include "gateways/messages_client.h"
#include "usage/usage_store.h"
#include "usage/view/usage_overlay_controller.h"
#include "voice/command_router.h"
#include "voice/speaker.h"
#include "voice/wake_word_listener.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "keepawake/view/sleep_guard_lock_overlay_controller.h"
#include "kit/toaster.h"
#include "voice/view/wake_glow_controller.h"
#include "shell/view/update_offer_dialog.h"
#include "shell/settings_opener.h"
#include "decisions/hook_connector.h"
#include "decisions/policy.h"
#include "report/session_activity_recorder.h"
#include "live/delivery_receipts.h"
#include "kit/analytics/analytics.h"
#include "alerts/alert_center.h"
#include "alerts/native_notifier.h"
#include "alerts/webhook_config_store.h"
#include "alerts/window_watch.h"
#include "live/session_pipeline.h"
#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/cache_bars.h"
#include "cockpit/card_fleet.h"
#include "cockpit/card_links.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/finish_notices.h"
#include "cockpit/live_matching.h"
#include "cockpit/cockpit_prefs.h"
#include "worktrees/workspace_store.h"
#include "catalog/session_title.h"
#include "shell/activity_world.h"
#include "shell/app_hooks.h"
#include "decisions/app_state.h"
#include "kit/appearance.h"
#include "kit/corrupt_store.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "screen/loupe_model.h"
#include "interaction/runtime_coordinator.h"
#include "kit/settings_values.h"
#include "voice/speech_recognizer.h"
#include "voice/microphone_hand_over.h"
#include "bridge/channel_client.h"
#include "bridge/view/channel_wiring.h"
#include "browser/view/sessions_page_wiring.h"
#include "bridge/session_query_server.h"
#include "catalog/session_prefs.h"
#include "vault/env_redactor.h"
#include "shell/updater_controller.h"
#include "shell/session_query_seams.h"
#include "vault/owned_user_stores.h"
#include "vault/sync/vault_sync_engine.h"

AppContainer::AppContainer(const QString& helperDirectory, QObject* parent) : QObject(parent) {
  AppHooks::install();
  installStoreNotices();
  createOwnedObjects(helperDirectory);
  createSettings();
  createLateObjects();
  installCallbacks();
  startServices();
}

AppContainer::~AppContainer() {
  // The phone server's thread reads the stores through queued calls: it stops before they go.
  if (mobileServer_) mobileServer_->stop();
  // No key reaches the runtime once teardown begins; then the loop stops.
  if (runtime_) runtime_->onTicked = [] {};
  teardownActuation();
  if (hudController_) CaptureService::setAlwaysKept(hudController_.get(), nullptr);
  decisionKeys_.reset();
  keyInput_.reset();
  // The runtime and the prompt refer to the state and each other: stop the loop first.
  if (runtime_) runtime_->stop();
  // The recorder's passes read the cockpit store and the open decisions.
  activity_.reset();
  if (appState_) {
    appState_->shouldPresentPanel = nullptr;
    appState_->onReleasedToClaudeCode = nullptr;
    appState_->onStop = nullptr;
  }
  if (updater_) updater_->showInfoToast = nullptr;
  NativeNotifier::shared().activate = nullptr;
  CorruptStore::setNotifier(nullptr);
  ConflictDetector::shared().setWorkGroups(nullptr);
  delete updateOffer_;
  // The receipt socket goes with the run that bound it.
  DeliveryReceipts::shared().stop();
}

void AppContainer::createOwnedObjects(const QString& helperDirectory) {
  // Before anything uses the workspace store: its first run starts from the cockpit's saved cards.
  WorkspaceStore::setLegacyFolders([] { return CockpitPrefs().slotFolders(); });
  // The user's workspaces, work groups and vaults, made once and handed to whoever uses them.
  userStores_ = std::make_unique<OwnedUserStores>();
  const UserStores stores = userStores_->refs();
  ConflictDetector::shared().setWorkGroups(&stores.groups);
  // Vault sync takes the vault store's changes from launch; no pass runs until a change or its
  // 300-s loop.
  VaultSyncEngine::makeShared(stores.vaults);
  // The hook server listens from here on; requests are handled once the event loop runs.
  appState_ = std::make_unique<AppState>(&SessionTitle::ofRequest);
  handEngine_ = std::make_unique<HandEngine>();
  gestureController_ = std::make_unique<GestureController>();
  hudController_ = std::make_unique<GestureHUDController>();
  wakeGlow_ = std::make_unique<WakeGlowController>();
  sleepGuardLockOverlay_ = std::make_unique<SleepGuardLockOverlayController>();
  promptOverlayController_ = std::make_unique<PromptOverlayController>();
  auto input = std::make_unique<X11KeyInputLayer>();
  actuation_ = input.get();
  keyInput_ = std::move(input);
  decisionKeys_ = std::make_unique<DecisionKeyInterceptor>(
      keyInput_.get(), [clock = systemMonotonicClock()] { return clockSeconds(*clock); });
  speaker_ = std::make_unique<Speaker>();
  speechRecognizer_ = std::make_unique<SpeechRecognizer>();
  wakeWord_ = std::make_unique<WakeWordListener>();
  commandRouter_ = std::make_unique<CommandRouter>();
  channel_ = ChannelWiring::create(this);
  TendrelGatewaySeams::install();
  usage_ = std::make_unique<UsageStore>(UsageStoreSeams::app());
  radialMenu_ = std::make_unique<RadialMenuController>(usage_.get());
  pointer_ = std::make_unique<PointerController>();
  // channel: not built yet.
  loupe_ = std::make_unique<LoupeModel>();
  frameSelect_ = std::make_unique<FrameSelectController>();
  responseOverlay_ = std::make_unique<ResponseOverlayController>(loupe_.get());
  globalLoupe_ = std::make_unique<LoupeOverlayController>();
  usageOverlay_ = std::make_unique<UsageOverlayController>();
  // The dashboard's advisor asks the Messages API with the default usage instructions.
  usageOverlay_->advisorRequest = [](const QString& dataset, QObject* context, UsageAdvisor::Done done) {
    MessagesClient::advise(dataset, std::nullopt, UsageAdvisor::kLabel, context,
                           [done = std::move(done)](const MessagesClient::Outcome& outcome) {
                             done(outcome.isSuccess(), outcome.text());
                           });
  };
  // permissionsCenter, permissionsWindow, sessionsOverlay: not built yet.
  cockpitOverlay_ = std::make_unique<CockpitOverlayController>(userStores_->refs());
  AppHooks::installCockpitSeams(cockpitOverlay_->store());
  // The cockpit's keys read characters at the layout's first level, through the one X layer.
  cockpitOverlay_->setFirstLevelText([layer = static_cast<X11KeyInputLayer*>(keyInput_.get())](int keycode) {
    return layer->firstLevelText(keycode);
  });
  // After the store bound its sleep guard to the lock: the border chains onto that callback.
  sleepGuardLockOverlay_->install(cockpitOverlay_->store().powerHold());
  picker_ = std::make_unique<CockpitPickerController>();
  picker_->storeProvider = [cockpit = cockpitOverlay_.get()] { return &cockpit->store(); };
  pipeline_ = std::make_unique<SessionPipeline>();
  cockpitOverlay_->store().links().connectPipeline(*pipeline_);
  dragSelect_ = std::make_unique<DragSelectController>();
  wireFullScreenStills();
  activity_ = std::make_unique<SessionActivityRecorder>();
  permissionsCenter_ = std::make_unique<PermissionsCenter>();
  // tutorialWindow, wizardWindow, mobileMonitorWebView: not built yet. The lazy members
  // fleetMonitor, windowWatch, mobileServer, mobilePairingWindow, sessionQuery
  // stay empty.
  hookConnector_ = helperDirectory.isEmpty() ? std::make_unique<HookConnector>()
                                             : std::make_unique<HookConnector>(helperDirectory);
  policy_ = std::make_unique<Policy>();
  updater_ = &UpdaterController::shared();
}

void AppContainer::createSettings() {
  hudSettings_ = std::make_unique<HUDSettings>();
  hudController_->setHideOnScreenShare(hudSettings_->hideHUDOnScreenShare());
  loginItem_ = std::make_unique<LoginItemSetting>();
  promptSettings_ = std::make_unique<PromptSettings>();
  fleetWaiting_ = std::make_unique<FleetWaitingCount>();
  voiceSettings_ = std::make_unique<VoiceSettings>();
  shortcutSettings_ = std::make_unique<ShortcutSettings>();
  radialSettings_ = std::make_unique<RadialSettings>();
  loupeSettings_ = std::make_unique<LoupeSettings>();
  interfaceSettings_ = std::make_unique<InterfaceSettings>();
  phoneServerSwitch_ = std::make_unique<PhoneServerSwitch>();
}

void AppContainer::createLateObjects() {
  const DenylistCheck denylist = [policy = policy_.get()](const QString& summary) {
    return policy->blockedPattern(summary);
  };
  runtime_ = std::make_unique<RuntimeCoordinator>(RuntimeCollaborators{
      appState_.get(), handEngine_.get(), gestureController_.get(), hudController_.get(),
      promptOverlayController_.get(), speaker_.get(), speechRecognizer_.get(), wakeWord_.get(), radialMenu_.get(),
      pointer_.get(), frameSelect_.get(), responseOverlay_.get(), globalLoupe_.get(), cockpitOverlay_.get(),
      picker_.get(), denylist, loupe_.get(), dragSelect_.get()});
}

void AppContainer::installCallbacks() {
  applyAppearance();
  loupe_->setStyle(loupeSettings_->loupeStyle());
  speaker_->isEnabled = voiceSettings_->speechEnabled();
  installRuntimeCallbacks();
  installScreenTools();
  installReplies();
  installReportPage();
  cockpitOverlay_->slots.makeSessionsPage =
      SessionsPageWiring::factory([this] { return usage_ ? usage_->history() : nullptr; }, channel_);
  installPhonePairing();
  installVoice();
  installDecisionKeys();
  installActuation();
  applyCaptureShortcut(false);
  installSettingsEffects();
  // The cockpit store reads the open decisions of the cards' sessions.
  cockpitOverlay_->store().fleet().setAppState(appState_.get());
  cockpitOverlay_->store().finishNotices().revealCockpit = [this] { openCockpit(); };
  // Installed before the event loop runs, so a request that arrived during start-up already
  // follows the stored prompt setting.
  appState_->shouldPresentPanel = [this] { return promptSettings_->showPromptOverlay(); };
  appState_->onReleasedToClaudeCode = [](const PendingDecision& decision) {
    // The pending-click notice comes with the voice and delivery callbacks.
    DebugLog::event(QStringLiteral("released_to_agent"), {{QStringLiteral("id"), decision.id.toString(QUuid::WithoutBraces)}});
  };
  appState_->onStop = [this](const StopInfo& info) {
    // An awaited agent answer shows in the response panel; otherwise the card's finish notice.
    // Then the turn's latest cache window arms its bar; the recorder learns of the stopped turn.
    auto finishNotice = [store = QPointer<CockpitStore>(&cockpitOverlay_->store()), info] {
      if (store) store->finishNotices().agentFinished(info.sessionId, info.transcriptPath);
    };
    if (runtime_)
      runtime_->handleCCResponse(info, finishNotice);
    else
      finishNotice();
    cockpitOverlay_->store().cacheBars().armCacheBarFromTranscript(info.sessionId, info.transcriptPath);
    activity_->noteStopped(info.sessionId);
  };
  installNotifier();
  installUpdaterCallbacks();
}

void AppContainer::installStoreNotices() {
  // Before the first store loads: a store set aside as unreadable is told once per run by a toast.
  CorruptStore::setNotifier([](const QString& store, const QString& aside) {
    const QString text = storeUnreadableText(store, aside);
    QMetaObject::invokeMethod(
        QCoreApplication::instance(), [text] { Toaster::shared().show(text, Toaster::Style::error); },
        Qt::QueuedConnection);
  });
}

QString AppContainer::storeUnreadableText(const QString& store, const QString& aside) {
  return localizedFormat(QStringLiteral("Store Unreadable"), {QFileInfo(store).fileName(), QFileInfo(aside).fileName()});
}

void AppContainer::installNotifier() {
  // Notifications go through the session's notification server; a click brings the app forward.
  NativeNotifier& notifier = NativeNotifier::shared();
  notifier.useBus(SessionBus::connection());
  notifier.activate = [this] {
    if (comeForward) comeForward();
  };
  WebhookConfigStore::shared().load();
}

void AppContainer::installUpdaterCallbacks() {
  updater_->showInfoToast = [](const QString& text) { Toaster::shared().show(text, Toaster::Style::info); };
  // The updater outlives the container: once the store is gone no agent counts as working.
  UpdaterController::workingAgents() = [store = QPointer<CockpitStore>(&cockpitOverlay_->store())] {
    return store ? store->fleet().workingAgents() : 0;
  };
  UpdateChecker& checker = updater_->controller();
  connect(&checker, &UpdateChecker::updateAvailable, this, &AppContainer::offerUpdate);
  connect(&checker, &UpdateChecker::checkFinished, this, &AppContainer::reportUpdateCheck);
}

UpdateOfferDialog* AppContainer::updateOffer() const { return updateOffer_.data(); }

void AppContainer::offerUpdate(const QString& version, const QString& notes) {
  // A newer offer replaces one still open.
  if (updateOffer_) updateOffer_->close();
  UpdaterController* updater = updater_;
  updateOffer_ = new UpdateOfferDialog(version, updater->controller().currentVersion(), notes,
                                       [updater] { updater->controller().installAvailable(); });
  updateOffer_->show();
  updateOffer_->raise();
}

void AppContainer::reportUpdateCheck(bool userInitiated) {
  // The automatic checks stay silent; only the user's own check tells how it went.
  if (!userInitiated) return;
  switch (updater_->controller().state()) {
    case UpdateChecker::State::upToDate:
      Toaster::shared().show(localized(QStringLiteral("Update Up To Date")), Toaster::Style::info);
      break;
    case UpdateChecker::State::failed:
      Toaster::shared().show(localized(updater_->feedAddress() ? QStringLiteral("Update Check Failed")
                                                               : QStringLiteral("Update No Feed")),
                             Toaster::Style::error);
      break;
    default:
      break;
  }
}

void AppContainer::startServices() {
  // fleetMonitor.apply comes with its subsystem. The session-query server and the receipt
  // listener are up before the runtime loop starts.
  activityTracking();
  makeSessionQuery().start();
  DeliveryReceipts::shared().start();
  // After the capture shortcut was applied without notice.
  decisionKeys_->start();
  runtime_->start();
  if (hookConnector_->helperExists())
    hookConnector_->connect(HookConnector::Assistant::claudeCode);
  else
    hookConnector_->refresh();
  // Silent unless the build carries an analytics key and host; launch counted after accepted terms.
  Analytics::shared().activate();
  Analytics::shared().recordLaunch();
  LocalizationManager::shared().setCurrentLanguage(interfaceSettings_->uiLanguage());
  updater_->startAutomaticChecks();
  // The first-run wizard ("onboardingCompleted") is not part of this build yet.
  DebugLog::event(QStringLiteral("container_ready"), {{QStringLiteral("hook"), appState_->serverStatus()}});
}

SessionQueryServer& AppContainer::makeSessionQuery() {
  if (sessionQuery_) return *sessionQuery_;
  const QPointer<CockpitStore> store(&cockpitOverlay_->store());
  SessionQueryServer::Cockpit cockpit = SessionQuerySeams::cockpit(store);
  sessionQuery_ = std::make_unique<SessionQueryServer>(usage_->history(), SessionRegistry(), SessionPrefs::shared(),
                                                       userStores_->refs().groups, std::move(cockpit));
  // The conflicts its passes find reach the alert feed.
  ConflictDetector::shared().onFileConflictAlert = [](const QString& message) {
    AlertCenter::shared().record(AlertKind::fileConflict, message);
  };
  return *sessionQuery_;
}

void AppContainer::activityTracking() {
  // The cockpit store's ticks read the live totals of its cards' sessions from here on.
  cockpitOverlay_->store().live().setActivity(activity_.get());
  cockpitOverlay_->setActivity(activity_.get());
  QPointer<AppContainer> self(this);
  activity_->start(
      SessionRegistry(),
      [self] {
        if (!self) return SessionActivityRecorder::World{};
        return SessionActivityRecorder::World{self->cockpitOverlay_->store().live().ourPids(),
                                              ActivityWorld::pendingTools(self->appState_->pending())};
      },
      [self](const QList<LiveSession>& live, const QSet<qint32>& ourPids, const QHash<QString, QString>& pending) {
        if (self) self->fleetWaiting_->setCount(ActivityWorld::waitingCount(live, ourPids, pending));
      });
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

void AppContainer::prepareCockpit() {
  cockpitOverlay_->store().fleet().setAppState(appState_.get());
  windowWatch();
}

void AppContainer::openCockpit() {
  prepareCockpit();
  cockpitOverlay_->show(usage_->history(), usage_.get(), windowWatch_.get(), true);
}

void AppContainer::toggleCockpit() {
  prepareCockpit();
  if (cockpitOverlay_->isKeyWindowVisible()) {
    cockpitOverlay_->closeWindow();
    return;
  }
  cockpitOverlay_->show(usage_->history(), usage_.get(), windowWatch_.get(), true);
}

void AppContainer::revealCockpitForDrag() {
  prepareCockpit();
  cockpitOverlay_->show(usage_->history(), usage_.get(), windowWatch_.get(), false);
}

void AppContainer::toggleCamera() {
  if (handEngine_->isRunning()) {
    handEngine_->stop();
    hideGestureHUD();
  } else {
    handEngine_->start(false);
    if (hudSettings_->showHUD()) runtime_->presentHUD();
  }
  runtime_->syncHUD();
}

void AppContainer::hideGestureHUD() { hudController_->hide(); }

void AppContainer::installRuntimeCallbacks() {
  runtime_->showHUD = [this] { return hudSettings_->showHUD(); };
  runtime_->showPromptOverlay = [this] { return promptSettings_->showPromptOverlay(); };
  runtime_->shortcutsEnabled = [this] { return shortcutSettings_->shortcutsEnabled(); };
  runtime_->wakeWordEnabled = [this] { return voiceSettings_->wakeWordEnabled(); };
  runtime_->onProactiveDictation = [this](const QString& text) { commandRouter_->route(text, QStringLiteral("gesto")); };
  runtime_->startCropHandler = [this] { startFrameSelect(); };
  runtime_->toggleCockpitHandler = [this] { toggleCockpit(); };
  runtime_->showCCHandler = [this] { showClaudeTerminal(); };
}

void AppContainer::installDecisionKeys() {
  RuntimeCoordinator* runtime = runtime_.get();
  decisionKeys_->onKey = [runtime](DecisionKey key) { return runtime->handleDecisionKey(key); };
  decisionKeys_->onDigitDown = [runtime](int digit) { return runtime->beginDigitPress(digit); };
  decisionKeys_->onDigitUp = [runtime](int digit) { return digitReleaseRule(*runtime, digit); };
  decisionKeys_->onCockpitShortcut = [this] { toggleCockpit(); };
  decisionKeys_->cockpitShortcut = shortcutSettings_->cockpitShortcut();
  // The keys taken follow the surfaces: recomputed after every tick and every handled key.
  decisionKeys_->wantedKeys = [runtime] { return runtime->wantedDecisionKeys(); };
  DecisionKeyInterceptor* keys = decisionKeys_.get();
  runtime->onTicked = [keys] { keys->refreshGrabs(); };
}

void AppContainer::installVoice() {
  SpeechRecognizer::soundSettingsOpener() = &SettingsOpener::openSoundSettings;
  QPointer<AppContainer> self(this);
  speaker_->languageProvider = [self] { return self ? self->voiceSettings_->spokenLanguageCode() : QStringLiteral("pt"); };
  speechRecognizer_->localeProvider = [self] { return self ? self->voiceSettings_->sttLocale() : QLocale::system(); };
  speechRecognizer_->acquireMic = [self](std::function<void()> done) {
    if (!self) return done();
    MicrophoneHandOver::acquire(self->wakeWord_.get(), self, std::move(done));
  };
  speechRecognizer_->onListeningChange = [self](bool listening) {
    if (!self) return;
    if (!listening) return self->wakeGlow_->hide();
    self->wakeGlow_->show(600);
    // A question answered during the hand-over leaves no dictation open: the runtime checks now.
    self->runtime_->syncSpeechLifecycle();
  };
  wakeWord_->localeProvider = [self] { return self ? self->voiceSettings_->sttLocale() : QLocale::system(); };
  wakeWord_->onUtterance = [self](const QString& text) {
    if (self) self->commandRouter_->route(text, QStringLiteral("voz"));
  };
  wakeWord_->onWakeStateChange = [self](bool capturing) {
    if (!self) return;
    if (capturing)
      self->wakeGlow_->show(6);
    else
      self->wakeGlow_->hide();
  };
  commandRouter_->currentLanguage = speaker_->languageProvider;
  commandRouter_->sendToChannel = [self](const QString& text) {
    if (self) self->sendToAgent(text);
  };
  commandRouter_->onResult = [self](const QString& confirmation) {
    if (!self) return;
    self->wakeWord_->setLastAction(confirmation);
    self->wakeWord_->setLastError(QString());
    if (self->voiceSettings_->speechEnabled() && !confirmation.isEmpty()) self->speaker_->say(confirmation);
    Toaster::shared().show(EnvRedactor::redact(confirmation), Toaster::Style::success);
  };
  installClosedCommands();
}

void AppContainer::installClosedCommands() {
  QPointer<AppContainer> self(this);
  const std::function<QString()> stopCamera = [self] { return self ? self->voiceStopCamera() : QString(); };
  const std::function<QString()> enableGestures = [self] { return self ? self->voiceEnableGestures() : QString(); };
  commandRouter_->closedCommands = {
      {QStringLiteral("pt"),
       {{{QStringLiteral("parar gestos"), QStringLiteral("pare a camera"), QStringLiteral("parar a camera"),
          QStringLiteral("desligue a camera"), QStringLiteral("desligar a camera")},
         stopCamera},
        {{QStringLiteral("iniciar gestos")}, enableGestures}}},
      {QStringLiteral("en"),
       {{{QStringLiteral("stop gestures"), QStringLiteral("stop the camera"), QStringLiteral("turn off the camera")},
         stopCamera},
        {{QStringLiteral("start gestures")}, enableGestures}}},
  };
}

QString AppContainer::voiceStopCamera() {
  handEngine_->stop();
  hideGestureHUD();
  DebugLog::event(QStringLiteral("voice_camera_off"));
  return localized(QStringLiteral("Voice Camera Off"));
}

QString AppContainer::voiceEnableGestures() {
  if (!handEngine_->isRunning()) {
    handEngine_->start(false);
    if (hudSettings_->showHUD()) runtime_->presentHUD();
  }
  hudSettings_->setShowHUD(true);
  runtime_->syncHUD();
  return localized(QStringLiteral("Voice Camera On"));
}

void AppContainer::sendToAgent(const QString& text) {
  const std::optional<AgentTarget> target = ChannelClient::target();
  if (!target) return reportSend(false, text);
  QPointer<AppContainer> self(this);
  ChannelClient::push(text, *target, [self, text](bool ok) {
    // A push answers on the main thread already; a typed card answers before push returns, so
    // the report waits for the router's call to end.
    QTimer::singleShot(0, self, [self, ok, text] {
      if (self) self->reportSend(ok, text);
    });
  });
}

void AppContainer::reportSend(bool ok, const QString& text) {
  if (ok) {
    markAwaitingAgentReply();
    wakeWord_->setLastError(QString());
    wakeGlow_->confirmSend();
  } else {
    wakeWord_->setLastError(localized(QStringLiteral("Send Failed Channel")));
  }
  if (voiceSettings_->speechEnabled()) speaker_->say(localized(ok ? QStringLiteral("Sent") : QStringLiteral("Couldn't send")));
  // Without a channel manager there is no session name: the destination is the agent itself.
  if (ok)
    Toaster::shared().show(
        EnvRedactor::redact(localizedFormat(QStringLiteral("Sent To Destination"), {QStringLiteral("Claude"), text})),
        Toaster::Style::success);
  else
    Toaster::shared().show(EnvRedactor::redact(localized(QStringLiteral("Cannot Send No Session"))),
                           Toaster::Style::error);
}


void AppContainer::applyAppearance() { Appearance::shared().setMode(interfaceSettings_->appearanceMode()); }

void AppContainer::quit() {
  DebugLog::event(QStringLiteral("quit_requested"));
  // Ends every card and writes the cockpit file before the application is asked to end.
  cockpitOverlay_->store().terminateAll();
  QCoreApplication::quit();
}

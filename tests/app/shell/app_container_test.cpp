// The composition root's settings (defaults, text forms read back from the INI backend, effects
// of a change wired to the features' settings objects) and its start-up wiring, over the real hook socket.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "interaction/runtime_wiring.h"
#include "card/view/card_terminal_views.h"
#include "actuation/decision_key_interceptor.h"
#include "support/hook_client.h"
#include "catalog/session_prefs.h"
#include "cockpit/view/cockpit_overlay_controller.h"
#include "cockpit/view/cockpit_view.h"
#include "cockpit/view/cockpit_window_view.h"
#include "teams/view/group_sidebar.h"
#include "teams/view/teams_list_view.h"
#include "kit/toaster.h"
#include "phone/mobile_server.h"
#include "decisions/hook_connector.h"
#include "alerts/native_notifier.h"
#include "live/delivery_receipts.h"
#include "kit/analytics/analytics.h"
#include <sys/stat.h>

#include "shell/app_container.h"
#include "gateways/claude_credentials.h"
#include "gateways/keychain_consent.h"
#include "shell/app_hooks.h"
#include "app/cockpit/store_fixture.h"
#include "card/cockpit_session.h"
#include "card/view/focus_aware_terminal_view.h"
#include "card/view/session_float_controller.h"
#include "bridge/session_query_server.h"
#include "usage/usage_history_store.h"
#include "usage/usage_store.h"
#include "decisions/app_state.h"
#include "kit/appearance.h"
#include "kit/localization_manager.h"
#include "screen/loupe_model.h"
#include "screen/view/frame_select_controller.h"
#include "gestures/hand_engine.h"
#include "kit/debug_log.h"
#include "interaction/runtime_coordinator.h"
#include "interaction/digit_release_rule.h"
#include "shell/login_item.h"
#include "shell/settings_opener.h"
#include "shell/updater_controller.h"
#include "voice/speech_recognizer.h"
#include "worktrees/workspace_store.h"
#include "cockpit/cockpit_prefs.h"
#include "support/notification_daemon_mock.h"
#include "support/test_env.h"
#include "support/toast_watch.h"
#include "groups/work_group_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_fleet.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/live_matching.h"

namespace {

// Generous: a loaded CI machine may take long to schedule a socket thread or a child process.
using testenv::kSlowWait;

class AppContainerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  }
  // Settings as a previous run left them, written as text the way the INI file holds them.
  static void store(const QList<QPair<QString, QString>>& values) {
    QSettings settings;
    for (const auto& [key, value] : values) settings.setValue(key, value);
    settings.sync();
  }
  // A helper folder without pawlet, so no test installs anything unless it means to.
  QTemporaryDir noHelper_;
};

TEST_F(AppContainerTest, FreshProfileGetsTheDefaultsTable) {
  AppContainer container(noHelper_.path());
  EXPECT_TRUE(container.hudSettings().showHUD());
  EXPECT_TRUE(container.hudSettings().hideHUDOnScreenShare());
  EXPECT_FALSE(container.loginItem().launchAtLogin());
  EXPECT_TRUE(container.promptSettings().showPromptOverlay());
  EXPECT_EQ(container.fleetWaiting().count(), 0);
  EXPECT_TRUE(container.voiceSettings().speechEnabled());
  EXPECT_FALSE(container.shortcutSettings().shortcutsEnabled());
  EXPECT_FALSE(container.voiceSettings().wakeWordEnabled());
  EXPECT_TRUE(container.radialSettings().radialStyleSolid()) << "the solid style this desktop draws";
  EXPECT_EQ(container.loupeSettings().loupeStyle(), LoupeStyle::off);
  EXPECT_EQ(container.shortcutSettings().cockpitShortcut(), CockpitShortcut::doubleCommand);
  EXPECT_EQ(container.shortcutSettings().captureShortcut(), CaptureShortcut::option);
  EXPECT_EQ(container.voiceSettings().sttLanguageCode(), QString());
  EXPECT_EQ(container.interfaceSettings().uiLanguage(), UILanguage::english);
  EXPECT_EQ(container.promptSettings().overlayDisplayID(), 0u);
  EXPECT_EQ(container.interfaceSettings().appearanceMode(), AppearanceMode::system);
  EXPECT_FALSE(Analytics::shared().isEnabled());
  EXPECT_FALSE(container.phoneServerSwitch().isOn());
  // Reading the defaults writes nothing back.
  EXPECT_TRUE(QSettings().allKeys().isEmpty()) << QSettings().allKeys().join(QLatin1Char(',')).toStdString();
}

TEST_F(AppContainerTest, StoredTextFormsAreParsedByEachSettingsRule) {
  store({{"hideHUDOnScreenShare", "false"},
         {"showPromptOverlay", "not a flag"},
         {"speechEnabled", "false"},
         {"shortcutsEnabled", "true"},
         {"wakeWordEnabled", "1"},
         {"radialStyleSolid", "true"},
         {"loupeStyle", "Lens"},
         {"cockpitShortcut", "functionF4"},
         {"captureShortcut", "CmdOption"},
         {"sttLanguageCode", "pt-BR"},
         {"uiLanguage", "pt-BR"},
         {"overlayDisplayID", "-5"},
         {"appearanceMode", "dark"},
         {"mobileServerEnabled", "true"}});
  AppContainer container(noHelper_.path());
  EXPECT_FALSE(container.hudSettings().hideHUDOnScreenShare());
  EXPECT_TRUE(container.promptSettings().showPromptOverlay());  // not a flag: the default
  EXPECT_FALSE(container.voiceSettings().speechEnabled());
  EXPECT_TRUE(container.shortcutSettings().shortcutsEnabled());
  EXPECT_TRUE(container.voiceSettings().wakeWordEnabled());
  EXPECT_TRUE(container.radialSettings().radialStyleSolid());
  EXPECT_EQ(container.loupeSettings().loupeStyle(), LoupeStyle::off);  // raw values are case-sensitive
  EXPECT_EQ(container.shortcutSettings().cockpitShortcut(), CockpitShortcut::functionF4);
  EXPECT_EQ(container.shortcutSettings().captureShortcut(), CaptureShortcut::option);
  EXPECT_EQ(container.voiceSettings().sttLanguageCode(), QStringLiteral("pt-BR"));
  EXPECT_EQ(container.interfaceSettings().uiLanguage(), UILanguage::english);  // only "pt" is Portuguese
  EXPECT_EQ(container.promptSettings().overlayDisplayID(), 0u);
  EXPECT_EQ(container.interfaceSettings().appearanceMode(), AppearanceMode::dark);
  EXPECT_FALSE(container.phoneServerSwitch().isOn());
  EXPECT_FALSE(QSettings().contains(PhoneServerSwitch::kMobileServerEnabled));
}

TEST_F(AppContainerTest, DisplayNumbersOutsideThirtyTwoBitsReadAsNone) {
  const QList<QPair<QString, std::uint32_t>> cases{
      {"7", 7u}, {"4294967295", 4294967295u}, {"4294967296", 0u}, {"-1", 0u}, {"abc", 0u}};
  for (const auto& [text, expected] : cases) {
    store({{"overlayDisplayID", text}});
    AppContainer container(noHelper_.path());
    EXPECT_EQ(container.promptSettings().overlayDisplayID(), expected) << text.toStdString();
  }
}

TEST_F(AppContainerTest, PortugueseAndCaptureOffAreRecognisedExactly) {
  store({{"uiLanguage", "pt"}, {"captureShortcut", "off"}, {"loupeStyle", "bulge"}});
  AppContainer container(noHelper_.path());
  EXPECT_EQ(container.interfaceSettings().uiLanguage(), UILanguage::portuguese);
  EXPECT_EQ(LocalizationManager::shared().currentLanguage(), UILanguage::portuguese);
  EXPECT_EQ(container.shortcutSettings().captureShortcut(), CaptureShortcut::off);
  EXPECT_EQ(container.loupeSettings().loupeStyle(), LoupeStyle::bulge);
  EXPECT_EQ(container.loupe()->style(), LoupeStyle::bulge);  // applied at start-up
}

TEST_F(AppContainerTest, SettingChangesPersistAndApplyAtOnce) {
  AppContainer container(noHelper_.path());
  QSignalSpy appearance(&container.interfaceSettings(), &InterfaceSettings::appearanceModeChanged);

  container.interfaceSettings().setAppearanceMode(AppearanceMode::dark);
  EXPECT_EQ(Appearance::shared().mode(), AppearanceMode::dark);
  EXPECT_EQ(QSettings().value(QStringLiteral("appearanceMode")).toString(), QStringLiteral("dark"));
  container.interfaceSettings().setUiLanguage(UILanguage::portuguese);
  EXPECT_EQ(LocalizationManager::shared().currentLanguage(), UILanguage::portuguese);
  EXPECT_EQ(QSettings().value(QStringLiteral("uiLanguage")).toString(), QStringLiteral("pt"));
  container.loupeSettings().setLoupeStyle(LoupeStyle::lens);
  EXPECT_EQ(container.loupe()->style(), LoupeStyle::lens);
  container.shortcutSettings().setCaptureShortcut(CaptureShortcut::cmdOption);
  container.shortcutSettings().setCockpitShortcut(CockpitShortcut::off);
  EXPECT_EQ(container.decisionKeys()->cockpitShortcut, CockpitShortcut::off);
  container.voiceSettings().setSpeechEnabled(false);
  container.voiceSettings().setSttLanguageCode(QStringLiteral("de-DE"));
  EXPECT_EQ(container.voiceSettings().spokenLanguageCode(), QStringLiteral("de"));

  // The same value again: nothing to tell, and what applies it is not run again.
  Appearance::shared().setMode(AppearanceMode::light);
  container.interfaceSettings().setAppearanceMode(AppearanceMode::dark);
  EXPECT_EQ(appearance.count(), 1);
  EXPECT_EQ(Appearance::shared().mode(), AppearanceMode::light);

  // A new run reads back what was written.
  AppContainer again(noHelper_.path());
  EXPECT_EQ(again.loupeSettings().loupeStyle(), LoupeStyle::lens);
  EXPECT_EQ(again.loupe()->style(), LoupeStyle::lens);
  EXPECT_EQ(again.shortcutSettings().captureShortcut(), CaptureShortcut::cmdOption);
  EXPECT_EQ(again.shortcutSettings().cockpitShortcut(), CockpitShortcut::off);
  EXPECT_EQ(again.decisionKeys()->cockpitShortcut, CockpitShortcut::off);
  EXPECT_FALSE(again.voiceSettings().speechEnabled());
  EXPECT_EQ(again.voiceSettings().sttLanguageCode(), QStringLiteral("de-DE"));
  EXPECT_EQ(again.interfaceSettings().uiLanguage(), UILanguage::portuguese);
  EXPECT_EQ(again.interfaceSettings().appearanceMode(), AppearanceMode::dark);
}

TEST_F(AppContainerTest, ThePhoneSwitchStartsAndStopsTheServer) {
  AppContainer container(noHelper_.path());
  container.phoneServerSwitch().setOn(true);
  // Started: bound, or told why not (no LAN address here, the port taken).
  EXPECT_TRUE(container.mobileServer()->isRunning() || container.mobileServer()->lastError().has_value());
  container.phoneServerSwitch().setOn(false);
  EXPECT_FALSE(container.mobileServer()->isRunning());
}

TEST_F(AppContainerTest, ReceiptListenerRunsWithTheContainer) {
  QString path;
  {
    AppContainer container(noHelper_.path());
    ASSERT_TRUE(DeliveryReceipts::shared().socketPath().has_value()) << DeliveryReceipts::shared().lastError().toStdString();
    path = *DeliveryReceipts::shared().socketPath();
    EXPECT_TRUE(QFileInfo(path).exists());
    EXPECT_TRUE(path.endsWith(QStringLiteral("/ambrel-%1.sock").arg(QCoreApplication::applicationPid())));
  }
  EXPECT_FALSE(DeliveryReceipts::shared().socketPath().has_value());
  EXPECT_FALSE(QFileInfo(path).exists());
}

TEST_F(AppContainerTest, SessionQueryServerListensOverTheUsageStoresHistory) {
  {
    AppContainer container(noHelper_.path());
    ASSERT_NE(container.sessionQuery(), nullptr);
    EXPECT_TRUE(container.sessionQuery()->isListening());
    struct stat st{};
    ASSERT_EQ(::stat(QFile::encodeName(SessionQueryServer::socketPath()).constData(), &st), 0);
    EXPECT_EQ(st.st_mode & 0777, 0600u);
    // One history: the usage store's.
    ASSERT_NE(container.usage()->history(), nullptr);
    EXPECT_EQ(container.sessionQuery()->history(), container.usage()->history());
    EXPECT_EQ(UsageHistoryStore::liveInstances(), 1);
    EXPECT_TRUE(testenv::waitUntil([&] { return container.sessionQuery()->passesEnded() >= 1; }, kSlowWait));
  }
  QFile::remove(SessionQueryServer::socketPath());
  qputenv("AMBREL_TEST_HOST", "1");
  {
    AppContainer container(noHelper_.path());
    EXPECT_FALSE(container.sessionQuery()->isListening());
    EXPECT_FALSE(QFileInfo::exists(SessionQueryServer::socketPath()));
  }
  qunsetenv("AMBREL_TEST_HOST");
}

TEST_F(AppContainerTest, ANotificationClickBringsTheAppForwardThroughTheSessionBus) {
  NotificationDaemonMock daemon;
  ASSERT_TRUE(daemon.start()) << daemon.address().toStdString();
  qputenv("DBUS_SESSION_BUS_ADDRESS", daemon.address().toUtf8());
  {
    AppContainer container(noHelper_.path());
    int forward = 0;
    container.comeForward = [&] { ++forward; };
    bool ran = false;
    NativeNotifier::shared().send(QStringLiteral("Done"), QStringLiteral("api"), [&] { ran = true; });
    ASSERT_TRUE(testenv::waitUntil([&] { return daemon.notifyCalls().size() == 1; }));
    ASSERT_TRUE(testenv::waitUntil([&] { return NativeNotifier::shared().serverId(NativeNotifier::shared().lastPostedId()).has_value(); }));
    daemon.click(1);
    ASSERT_TRUE(testenv::waitUntil([&] { return forward == 1; }));
    EXPECT_TRUE(ran);
  }
  EXPECT_FALSE(NativeNotifier::shared().activate) << "the container's action goes with it";
}

TEST_F(AppContainerTest, ChangingTheOverlayDisplayForgetsPanelAnchorsOnlyOnAChange) {
  store({{"overlayDisplayID", "3"}, {RuntimeWiring::kPromptAnchor, "400.0,40.0"}, {RuntimeWiring::kFrameSelectAnchor, "1.0,2.0"}});
  AppContainer container(noHelper_.path());
  container.promptSettings().setOverlayDisplayID(3);
  EXPECT_TRUE(QSettings().contains(RuntimeWiring::kPromptAnchor));
  EXPECT_TRUE(QSettings().contains(RuntimeWiring::kFrameSelectAnchor));
  container.promptSettings().setOverlayDisplayID(5);
  EXPECT_FALSE(QSettings().contains(RuntimeWiring::kPromptAnchor));
  EXPECT_FALSE(QSettings().contains(RuntimeWiring::kFrameSelectAnchor));
  EXPECT_EQ(QSettings().value(PromptSettings::kOverlayDisplayID).toLongLong(), 5);
}

TEST_F(AppContainerTest, LaunchAtLoginWritesTheAutostartEntry) {
  AppContainer container(noHelper_.path());
  container.loginItem().setLaunchAtLogin(true);
  EXPECT_TRUE(container.loginItem().launchAtLogin());
  const QString entry = QDir::homePath() + QStringLiteral("/.config/autostart/ambrel.desktop");
  EXPECT_TRUE(QFile::exists(entry)) << entry.toStdString();
  AppContainer again(noHelper_.path());
  EXPECT_TRUE(again.loginItem().launchAtLogin());
  again.loginItem().setLaunchAtLogin(false);
  EXPECT_FALSE(QFile::exists(entry));
}

TEST_F(AppContainerTest, ARefusedLoginItemFlipsBackToTheEntrysState) {
  // A plain file where the autostart folder should be: the entry cannot be written.
  const QString folder = QDir::homePath() + QStringLiteral("/.config/autostart");
  QDir().mkpath(QDir::homePath() + QStringLiteral("/.config"));
  ASSERT_TRUE(testenv::writeFile(folder, "not a folder"));
  AppContainer container(noHelper_.path());
  QSignalSpy changed(&container.loginItem(), &LoginItemSetting::launchAtLoginChanged);
  container.loginItem().setLaunchAtLogin(true);
  EXPECT_FALSE(container.loginItem().launchAtLogin());
  EXPECT_EQ(changed.count(), 2);  // on, then back off
  EXPECT_FALSE(LoginItem::isEnabled());
}

TEST_F(AppContainerTest, SwitchingThePromptOffReleasesEveryOpenRequest) {
  AppContainer container(noHelper_.path());
  ASSERT_TRUE(container.appState()->server().isListening()) << container.appState()->serverStatus().toStdString();
  std::vector<std::unique_ptr<overlaytest::HookClient>> clients;
  for (const char* command : {"ls", "make", "git status"}) {
    clients.push_back(std::make_unique<overlaytest::HookClient>(overlaytest::bashRequest(QString::fromLatin1(command))));
    ASSERT_TRUE(clients.back()->connected());
  }
  ASSERT_TRUE(testenv::waitUntil([&] { return container.appState()->pending().size() == 3; }, kSlowWait));

  container.promptSettings().setShowPromptOverlay(false);
  EXPECT_TRUE(container.appState()->pending().isEmpty());
  for (const auto& client : clients) {
    ASSERT_TRUE(testenv::waitUntil([&] { return client->closed(); }, kSlowWait));
    EXPECT_TRUE(client->received().isEmpty()) << client->received().toStdString();
  }
  EXPECT_EQ(QSettings().value(PromptSettings::kShowPromptOverlay).toString(), QStringLiteral("false"));
}

TEST_F(AppContainerTest, ARequestDuringStartUpFollowsTheStoredPromptSetting) {
  for (const bool shown : {false, true}) {
    store({{"showPromptOverlay", shown ? "true" : "false"}});
    AppContainer container(noHelper_.path());
    // Sent before the event loop turns once after the container was built.
    overlaytest::HookClient client(overlaytest::bashRequest(QStringLiteral("npm test")));
    ASSERT_TRUE(client.connected());
    if (shown) {
      ASSERT_TRUE(testenv::waitUntil([&] { return container.appState()->pending().size() == 1; }, kSlowWait));
      EXPECT_FALSE(client.closed());
    } else {
      ASSERT_TRUE(testenv::waitUntil([&] { return client.closed(); }, kSlowWait));
      EXPECT_TRUE(client.received().isEmpty());
      EXPECT_TRUE(container.appState()->pending().isEmpty());
    }
  }
}

TEST_F(AppContainerTest, HookHelperIsInstalledOnlyWhenItExistsBesideTheApp) {
  {
    AppContainer container(noHelper_.path());
    ASSERT_TRUE(testenv::waitUntil([&] { return !container.hookConnector()->connected().isEmpty(); }, kSlowWait));
    EXPECT_FALSE(container.hookConnector()->connected().value(HookConnector::Assistant::claudeCode));
    EXPECT_FALSE(QFile::exists(HookConnector::settingsPath()));
  }
  const QString helperDir = QFileInfo(testenv::binary(QStringLiteral("pawlet"))).absolutePath();
  AppContainer container(helperDir);
  ASSERT_TRUE(testenv::waitUntil([&] { return container.hookConnector()->connected().value(HookConnector::Assistant::claudeCode); },
                                 kSlowWait));
  QFile settings(HookConnector::settingsPath());
  ASSERT_TRUE(settings.open(QIODevice::ReadOnly));
  EXPECT_TRUE(settings.readAll().contains("pawlet"));
}

TEST_F(AppContainerTest, UpdateHoldToastGoesToTheToaster) {
  AppContainer container(noHelper_.path());
  QSignalSpy presented(&Toaster::shared(), &Toaster::presented);
  UpdaterController::workingAgents() = [] { return 2; };
  bool installed = false;
  EXPECT_TRUE(container.updater()->postponeIfBusy([&] { installed = true; }));
  ASSERT_TRUE(testenv::waitUntil([&] { return presented.count() == 1; }, kSlowWait));
  EXPECT_TRUE(presented.first().first().toString().contains(QLatin1Char('2')));
  container.updater()->installNow();
  EXPECT_TRUE(installed);
  UpdaterController::workingAgents() = [] { return 0; };
}

// The prompt's locate button and the radial menu's "Show" bring the current channel session's
// outside terminal forward: with a cockpit card as the only agent (or no agent at all) there is
// none, so the toast says so and the cockpit does not open.
TEST_F(AppContainerTest, ShowingTheAgentsTerminalWithoutAnOutsideSessionSaysItIsNotFound) {
  AppContainer container(noHelper_.path());
  ToastWatch toasts;
  ASSERT_TRUE(toasts.drain());
  container.showClaudeTerminal();
  EXPECT_TRUE(toasts.waitFor(localized(QStringLiteral("Claude Session Not Found"))));

  CockpitStore& store = container.cockpitOverlay()->store();
  store.births().pickFolder = [](const QString&) { return std::optional<QString>(QDir::homePath()); };
  store.births().newShell();
  ASSERT_EQ(store.registry().sessions().size(), 1);
  ASSERT_TRUE(toasts.drain());
  container.showClaudeTerminal();
  EXPECT_TRUE(toasts.waitFor(localized(QStringLiteral("Claude Session Not Found"))));
  EXPECT_FALSE(container.cockpitOverlay()->window() && container.cockpitOverlay()->window()->isVisible());
  container.quit();
}

TEST_F(AppContainerTest, TheSessionFloatIsMadeOnceOverTheCockpitStoreAndOpensTheCockpit) {
  AppContainer container(noHelper_.path());
  CockpitStore& store = container.cockpitOverlay()->store();
  SessionFloatController* floating = container.sessionFloat();
  ASSERT_NE(floating, nullptr);
  EXPECT_EQ(container.sessionFloat(), floating);
  EXPECT_EQ(floating->parts().registry.data(), &store.registry());
  EXPECT_EQ(floating->parts().layout.data(), &store.layout());
  store.births().pickFolder = [](const QString&) { return std::optional<QString>(QDir::homePath()); };
  store.births().newShell();
  ASSERT_EQ(store.registry().sessions().size(), 1);
  CockpitSession* shell = store.registry().sessions().first();
  ASSERT_TRUE(testenv::waitUntil([&] { return shell->terminal() && shell->terminal()->processId() > 0; }, kSlowWait));

  floating->open(shell->id());
  ASSERT_NE(floating->panel(), nullptr);
  EXPECT_EQ(store.layout().floatedSessionId(), shell->id());
  ASSERT_NE(CardTerminalViews::shown(*shell->terminal()), nullptr);
  EXPECT_EQ(CardTerminalViews::shown(*shell->terminal())->window(), floating->panel());
  floating->openInCockpit();
  EXPECT_EQ(floating->panel(), nullptr);
  EXPECT_FALSE(store.layout().floatedSessionId());
  ASSERT_NE(container.cockpitOverlay()->window(), nullptr);
  EXPECT_TRUE(container.cockpitOverlay()->window()->isVisible());
  EXPECT_EQ(store.layout().focused(), shell->id()) << "the card opens full-size";
  container.quit();
}

// The cockpit's wiring hands the app's one session prefs to the window's card page: a favourite
// marked there shows in the Teams sidebar.
TEST_F(AppContainerTest, TheCockpitsTeamsSidebarShowsTheAppsFavourites) {
  AppContainer container(noHelper_.path());
  container.openCockpit();
  CockpitWindowView* window = container.cockpitOverlay()->windowView();
  ASSERT_NE(window, nullptr);
  GroupSidebar* sidebar = window->cockpitView()->teamsSidebar();
  ASSERT_NE(sidebar, nullptr);
  EXPECT_LT(sidebar->list()->lineIndex(QStringLiteral("favorites")), 0);
  SessionPrefs& prefs = SessionPrefs::shared();
  prefs.setFavorite(true, QStringLiteral("s-app-fav"),
                    FavoriteInfo{QStringLiteral("s-app-fav"), QStringLiteral("Fav"), testenv::home(),
                                 QDateTime::currentDateTimeUtc(), std::nullopt});
  const auto unmark = qScopeGuard([&prefs] { prefs.setFavorite(false, QStringLiteral("s-app-fav"), std::nullopt); });
  EXPECT_TRUE(testenv::waitUntil([&] { return sidebar->list()->lineIndex(QStringLiteral("favorites")) >= 0; }, kSlowWait));
  container.quit();
}

// Lower layers reach the catalog, the cockpit file and the desktop only through what the container
// installs: the hook server's titles, the workspace migration's folders, the sound settings.
TEST_F(AppContainerTest, TheContainerConnectsLowerLayersToWhatTheyMayNotInclude) {
  SpeechRecognizer::soundSettingsOpener() = [] { return false; };
  WorkspaceStore::setLegacyFolders({});
  const QString project = testenv::home() + QStringLiteral("/project");
  ASSERT_TRUE(QDir().mkpath(project));
  {
    CockpitPrefs prefs;
    CockpitPrefs::Slot card;
    card.cwd = project;
    card.name = QStringLiteral("agent");
    prefs.save({card}, prefs.layout(), prefs.density());
  }
  const QString transcript = testenv::home() + QStringLiteral("/titled.jsonl");
  ASSERT_TRUE(testenv::writeFile(transcript, R"({"type":"summary","summary":"Fix the login"})" "\n"));
  AppContainer container(noHelper_.path());

  QJsonObject request = overlaytest::bashRequest(QStringLiteral("ls"));
  request[QStringLiteral("transcript_path")] = transcript;
  overlaytest::HookClient client(request);
  ASSERT_TRUE(testenv::waitUntil([&] { return container.appState()->pending().size() == 1; }, kSlowWait));
  EXPECT_EQ(container.appState()->pending().first().sessionTitle, QStringLiteral("Fix the login"));

  const WorkspaceStore workspaces(testenv::home() + QStringLiteral("/workspaces.json"));
  ASSERT_EQ(workspaces.workspaces().size(), 1);
  ASSERT_EQ(workspaces.workspaces().first().projects.size(), 1);
  EXPECT_EQ(workspaces.workspaces().first().projects.first().repoRoot, QFileInfo(project).canonicalFilePath());

  const auto* opener = SpeechRecognizer::soundSettingsOpener().target<bool (*)()>();
  ASSERT_NE(opener, nullptr);
  EXPECT_EQ(*opener, &SettingsOpener::openSoundSettings);
}

TEST_F(AppContainerTest, TheUpdaterCountsTheCockpitStoresWorkingAgentsWhileTheStoreLives) {
  UpdaterController::workingAgents() = [] { return 7; };
  {
    AppContainer container(noHelper_.path());
    // No card runs an agent yet: the store's count, not the one set before.
    EXPECT_EQ(UpdaterController::workingAgents()(), container.cockpitOverlay()->store().fleet().workingAgents());
    EXPECT_EQ(UpdaterController::workingAgents()(), 0);
  }
  // The store went with the container; the updater, which outlives it, counts none.
  EXPECT_EQ(UpdaterController::workingAgents()(), 0);
}

TEST_F(AppContainerTest, AStoreSetAsideWhileTheContainerRunsIsToldByAToast) {
  AppContainer container(noHelper_.path());
  ToastWatch toasts;
  ASSERT_TRUE(toasts.drain());
  const QString root = testenv::home() + QStringLiteral("/groups-under-test");
  ASSERT_TRUE(testenv::writeFile(root + QStringLiteral("/index.json"), "[garbage"));
  { WorkGroupStore store(root); }
  const QStringList asides = QDir(root).entryList({QStringLiteral("index.*.corrupt.json")}, QDir::Files);
  ASSERT_EQ(asides.size(), 1);
  const QString text = AppHooks::storeUnreadableText(root + QStringLiteral("/index.json"), root + "/" + asides[0]);
  EXPECT_TRUE(text.startsWith(QStringLiteral("index.json could not be read"))) << text.toStdString();
  EXPECT_TRUE(text.endsWith(asides[0])) << text.toStdString();
  EXPECT_TRUE(toasts.waitFor(text)) << toasts.messages().join(u'|').toStdString();
}

}  // namespace

TEST_F(AppContainerTest, TheCockpitStoreGetsTheOpenDecisionsAndTheActivityRecorder) {
  AppContainer container(noHelper_.path());
  const CockpitStore& store = container.cockpitOverlay()->store();
  ASSERT_NE(container.activity(), nullptr);
  EXPECT_EQ(store.live().activity(), container.activity());
  EXPECT_EQ(store.fleet().appState(), container.appState());
}

TEST_F(AppContainerTest, QuitEndsTheCardsBeforeTheApplication) {
  AppContainer container(noHelper_.path());
  ASSERT_NE(container.cockpitOverlay(), nullptr);
  EXPECT_FALSE(container.cockpitOverlay()->store().registry().terminated());
  container.quit();
  EXPECT_TRUE(container.cockpitOverlay()->store().registry().terminated());
}

TEST_F(AppContainerTest, DecisionKeysAnswerThroughTheRuntimeAndFollowTheCockpitShortcut) {
  store({{"cockpitShortcut", "commandTwice"}});
  AppContainer container(noHelper_.path());
  DecisionKeyInterceptor& keys = *container.decisionKeys();
  EXPECT_EQ(keys.cockpitShortcut, CockpitShortcut::commandTwice);
  container.shortcutSettings().setCockpitShortcut(CockpitShortcut::functionF4);
  EXPECT_EQ(keys.cockpitShortcut, CockpitShortcut::functionF4);
  EXPECT_TRUE(keys.grabs().f4);  // taken while it is the shortcut
  // With nothing pending no key is wanted, and the keys reach the runtime, which lets them go.
  EXPECT_TRUE(container.runtime()->wantedDecisionKeys().isEmpty());
  EXPECT_FALSE(keys.onKey(DecisionKey::escape()));
  EXPECT_EQ(keys.onDigitDown(2), DigitPressOutcome::ignored);
  EXPECT_FALSE(keys.onDigitUp(2, 0.1));
}

TEST_F(AppContainerTest, FrameSelectStartsFromTheRuntimeAndItsCloseButtonCancelsAll) {
  QDir().mkpath(QDir::homePath() + QStringLiteral("/.ambrel/shots"));
  QFile old(QDir::homePath() + QStringLiteral("/.ambrel/shots/shot-2000-01-01T000000.png"));
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  old.write("x");
  old.flush();
  ASSERT_TRUE(old.setFileTime(QDateTime::currentDateTime().addDays(-3), QFileDevice::FileModificationTime));
  old.close();
  AppContainer container(noHelper_.path());
  // The start-up prune runs in the background.
  EXPECT_TRUE(testenv::waitUntil([&] { return !old.exists(); }));
  // Frame select passes the agent-token gate first: refused consent starts nothing.
  FrameSelectController* frameSelect = container.frameSelect();
  KeychainConsent::store(KeychainConsent::Decision::denied);
  container.runtime()->startCropHandler();
  EXPECT_FALSE(frameSelect->isActive());
  KeychainConsent::store(KeychainConsent::Decision::granted);
  QDir().mkpath(QFileInfo(ClaudeCredentials::credentialsFile()).path());
  QFile credentials(ClaudeCredentials::credentialsFile());
  ASSERT_TRUE(credentials.open(QIODevice::WriteOnly));
  credentials.write(R"({"claudeAiOauth": {"accessToken": "sk-test"}})");
  credentials.close();
  container.runtime()->startCropHandler();
  ASSERT_TRUE(frameSelect->isActive());
  EXPECT_EQ(frameSelect->phase(), FrameSelectPhase::framing);
  // The card's close button: the recogniser forgets its words and frame select closes.
  ASSERT_TRUE(frameSelect->onCancel);
  frameSelect->onCancel();
  EXPECT_FALSE(frameSelect->isActive());
  const QString log = QString::fromUtf8(testenv::readFile(DebugLog::logFile()));
  EXPECT_TRUE(log.contains(QStringLiteral("cancel-all"))) << log.toStdString();
  // Closed: the button does nothing more.
  frameSelect->onCancel();
  EXPECT_FALSE(frameSelect->isActive());
}

// The menu-bar menu's texts and switches, the tray image's badge, the panel's anchoring and the
// icon's size, offscreen.
#include <gtest/gtest.h>

#include <QCheckBox>
#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QSettings>
#include <QTemporaryDir>

#include "usage/usage_store.h"
#include "gestures/gesture_hud_status.h"
#include "gestures/hand_engine.h"
#include "gestures/hand_engine_backend.h"
#include "gestures/replay_hand_pose_detector.h"
#include "support/hook_client.h"
#include "shell/view/menu_content_view.h"
#include "shell/view/menu_section.h"
#include "kit/appearance.h"
#include "shell/ambrel_app.h"
#include "shell/app_container.h"
#include "decisions/app_state.h"
#include "kit/localization_manager.h"
#include "shell/menu_bar_extra.h"
#include "kit/theme.h"
#include "shell/updater_controller.h"
#include "actuation/decision_key_interceptor.h"
#include "decisions/view/header_bar.h"
#include "decisions/view/permission_card.h"
#include "decisions/view/prompt_overlay_controller.h"
#include "decisions/view/prompt_overlay_view.h"
#include "interaction/runtime_coordinator.h"
#include "kit/widgets/keyable_panel.h"
#include "support/test_env.h"

namespace {

// Generous: a loaded CI machine may take long to schedule a socket thread or a child process.
using testenv::kSlowWait;

class MenuTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);

    // Showing the menu polls usage; with the vendor off no consent question opens.
    QSettings().setValue(UsageStore::kClaudeEnabledKey, false);
  }
  QTemporaryDir noHelper_;
};

TEST_F(MenuTest, PendingSummaryCountsInTheLocalesDigits) {
  const QLocale us(QLocale::English, QLocale::UnitedStates);
  const QLocale brazil(QLocale::Portuguese, QLocale::Brazil);
  EXPECT_EQ(MenuContentView::pendingSummary(0, us), QStringLiteral("No Pending Decisions"));
  EXPECT_EQ(MenuContentView::pendingSummary(1, us), QStringLiteral("1 pending decision"));
  EXPECT_EQ(MenuContentView::pendingSummary(3, us), QStringLiteral("3 pending decisions"));
  EXPECT_EQ(MenuContentView::pendingSummary(1234, us), QStringLiteral("1,234 pending decisions"));
  EXPECT_EQ(MenuContentView::pendingSummary(1234, brazil), QStringLiteral("1.234 pending decisions"));
  LocalizationManager::shared().setCurrentLanguage(UILanguage::portuguese);
  EXPECT_EQ(MenuContentView::pendingSummary(2, brazil), QStringLiteral("2 decisões pendentes"));
}

TEST_F(MenuTest, HookStatusIsShownOnlyForAnError) {
  const QList<QPair<QString, bool>> cases{{"iniciando...", false},
                                          {"ouvindo em ~/.ambrel/hook.sock", false},
                                          {"erro: Address already in use", true},
                                          {"Erro: case matters", false},
                                          {"", false}};
  for (const auto& [status, shown] : cases) EXPECT_EQ(MenuContentView::showsHookStatus(status), shown) << status.toStdString();
}

TEST_F(MenuTest, PlaceholderIsReplacedWithoutPrintfFormatting) {
  EXPECT_EQ(MenuContentView::replacingPlaceholder(QStringLiteral("System (%@)"), QStringLiteral("en_US")),
            QStringLiteral("System (en_US)"));
  EXPECT_EQ(MenuContentView::replacingPlaceholder(QStringLiteral("%@ and %@ %d"), QStringLiteral("5")),
            QStringLiteral("5 and 5 %d"));
}

TEST_F(MenuTest, ViewFollowsPendingRequestsAndItsSwitchWritesTheSetting) {
  AppContainer container(noHelper_.path());
  MenuContentView view(&container, {});
  view.show();
  EXPECT_EQ(view.pendingLabel()->text(), QStringLiteral("No Pending Decisions"));
  EXPECT_FALSE(view.hookStatusLabel()->isVisible());
  EXPECT_FALSE(view.updateHeldRow()->isVisible());

  overlaytest::HookClient first(overlaytest::bashRequest(QStringLiteral("ls")));
  overlaytest::HookClient second(overlaytest::bashRequest(QStringLiteral("pwd")));
  ASSERT_TRUE(testenv::waitUntil([&] { return view.pendingLabel()->text() == QStringLiteral("2 pending decisions"); }, kSlowWait))
      << view.pendingLabel()->text().toStdString();

  auto* showWhenPending = view.findChild<QCheckBox*>(QStringLiteral("showWhenPending"));
  ASSERT_NE(showWhenPending, nullptr);
  EXPECT_TRUE(showWhenPending->isChecked());
  showWhenPending->click();
  EXPECT_FALSE(container.promptSettings().showPromptOverlay());
  EXPECT_EQ(view.pendingLabel()->text(), QStringLiteral("No Pending Decisions"));
  ASSERT_TRUE(testenv::waitUntil([&] { return first.closed() && second.closed(); }, kSlowWait));
  EXPECT_TRUE(first.received().isEmpty());

  // A change made elsewhere shows in the switch.
  container.promptSettings().setShowPromptOverlay(true);
  EXPECT_TRUE(showWhenPending->isChecked());
}

// After the prompt's ×, the request stays pending; the pending row and "Recenter Panel" show the
// prompt again, and the digit keys answer it once more.
TEST_F(MenuTest, PendingRowAndRecenterBringTheDismissedPromptBack) {
  AppContainer container(noHelper_.path());
  container.runtime()->start();
  MenuContentView view(&container, {});
  view.show();
  PromptOverlayController* prompt = container.promptOverlayController();
  auto visible = [&] { return prompt->panel() && prompt->panel()->isVisible(); };
  auto dismiss = [&] {
    ASSERT_TRUE(testenv::waitUntil([&] { return visible() && prompt->view()->isArmed(); }, kSlowWait));
    prompt->view()->permissionCard()->header()->onClose();
    ASSERT_TRUE(testenv::waitUntil([&] { return !visible(); }));
    EXPECT_EQ(container.appState()->pending().size(), 1);
  };
  overlaytest::HookClient client(overlaytest::bashRequest(QStringLiteral("ls")));
  dismiss();
  QTest::qWait(100);
  EXPECT_FALSE(visible());

  QLabel* row = view.pendingLabel();
  ASSERT_EQ(row->text(), QStringLiteral("1 pending decision"));
  QTest::mouseClick(row, Qt::LeftButton, {}, row->rect().center());
  ASSERT_TRUE(testenv::waitUntil(visible));

  dismiss();
  auto* recenter = view.findChild<QPushButton*>(QStringLiteral("recenterPanel"));
  ASSERT_NE(recenter, nullptr);
  recenter->click();
  ASSERT_TRUE(testenv::waitUntil(visible));

  // The held digit answers the prompt again rather than reaching the focused application.
  DecisionKeyInterceptor& keys = *container.decisionKeys();
  EXPECT_EQ(keys.onDigitDown(1), DigitPressOutcome::consume);
  ASSERT_TRUE(testenv::waitUntil([&] { return client.closed(); }, kSlowWait));
  EXPECT_EQ(client.reply()[QStringLiteral("decision")].toString(), QStringLiteral("allow"));
  keys.onDigitUp(1, 0.1);
}

TEST_F(MenuTest, ViewWritesTheCountInTheUsersLocale) {
  // Eastern Arabic digits make the locale visible even for a count below a thousand.
  const QLocale user(QLocale::Arabic, QLocale::Egypt);
  QLocale::setDefault(user);
  AppContainer container(noHelper_.path());
  MenuContentView view(&container, {});
  overlaytest::HookClient client(overlaytest::bashRequest(QStringLiteral("ls")));
  const QString expected = MenuContentView::pendingSummary(1, user);
  ASSERT_NE(expected, QStringLiteral("1 pending decision"));
  EXPECT_TRUE(testenv::waitUntil([&] { return view.pendingLabel()->text() == expected; }, kSlowWait))
      << view.pendingLabel()->text().toStdString();
}

TEST_F(MenuTest, DarkAppearanceRecoloursTheWholeMenu) {
  AppContainer container(noHelper_.path());
  MenuContentView view(&container, {});
  view.show();
  const auto near = [](const QColor& a, const QColor& b) {
    return std::abs(a.red() - b.red()) <= 3 && std::abs(a.green() - b.green()) <= 3 && std::abs(a.blue() - b.blue()) <= 3;
  };
  for (const AppearanceMode mode : {AppearanceMode::dark, AppearanceMode::light}) {
    container.interfaceSettings().setAppearanceMode(mode);
    const ColorScheme scheme = mode == AppearanceMode::dark ? ColorScheme::dark : ColorScheme::light;
    // The background between the cards, and the texts on them, follow the appearance.
    const QImage shot = view.grab().toImage();
    EXPECT_TRUE(near(shot.pixelColor(3, 3), Theme::Colors::background.resolve(scheme)))
        << shot.pixelColor(3, 3).name().toStdString();
    auto* box = view.findChild<QCheckBox*>(QStringLiteral("showWhenPending"));
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->palette().color(QPalette::WindowText), Theme::Colors::textPrimary.resolve(scheme));
    for (MenuSection* section : view.sections())
      EXPECT_EQ(section->titleLabel()->palette().color(QPalette::WindowText), Theme::Colors::textPrimary.resolve(scheme));
  }
}

TEST_F(MenuTest, HeldUpdateRowAppearsWithTheHoldAndInstallsAtOnce) {
  AppContainer container(noHelper_.path());
  MenuContentView view(&container, {});
  view.show();
  UpdaterController::workingAgents() = [] { return 3; };
  bool installed = false;
  container.updater()->postponeIfBusy([&] { installed = true; });
  EXPECT_TRUE(view.updateHeldRow()->isVisible());
  auto* text = view.updateHeldRow()->findChild<QLabel*>();
  ASSERT_NE(text, nullptr);
  EXPECT_TRUE(text->text().contains(QLatin1Char('3'))) << text->text().toStdString();
  auto* installNow = view.findChild<QAbstractButton*>(QStringLiteral("updateInstallNow"));
  ASSERT_NE(installNow, nullptr);
  installNow->click();
  EXPECT_TRUE(installed);
  EXPECT_FALSE(view.updateHeldRow()->isVisible());
  UpdaterController::workingAgents() = [] { return 0; };
}

TEST_F(MenuTest, BadgeIsOneDotAtTheTopTrailingCorner) {
  const QImage icon = AmbrelApp::menuBarIcon();
  ASSERT_FALSE(icon.isNull());
  const QColor cancel = Theme::Colors::cancel();
  const QPoint corner(icon.width() - 6, 6);  // inside the dot, in device pixels (2x)
  for (const int count : {1, 2, 99}) {
    const QImage badged = MenuBarExtra::labelImage(icon, count);
    const QColor pixel = badged.pixelColor(corner);
    EXPECT_NEAR(pixel.red(), cancel.red(), 2) << count;
    EXPECT_NEAR(pixel.green(), cancel.green(), 2) << count;
  }
  for (const int count : {0, -1}) EXPECT_EQ(MenuBarExtra::labelImage(icon, count), icon.convertToFormat(QImage::Format_ARGB32_Premultiplied));
}

TEST_F(MenuTest, IconIsTwentyFourHighWithItsProportions) {
  EXPECT_EQ(AmbrelApp::menuBarIconSize(QSizeF(44, 22)), QSize(48, 24));
  EXPECT_EQ(AmbrelApp::menuBarIconSize(QSizeF(30, 22)), QSize(33, 24));
  EXPECT_EQ(AmbrelApp::menuBarIconSize(QSizeF(30, 0)), QSize(24, 24));
  EXPECT_EQ(AmbrelApp::menuBarIcon().deviceIndependentSize(), QSizeF(24, 24));
}

TEST_F(MenuTest, PanelIsAnchoredToTheIconInsideTheScreen) {
  const QRect screen(0, 0, 1280, 800);
  const QSize panel(440, 600);
  // Icon at the top right: below it, pushed left to stay inside.
  EXPECT_EQ(MenuBarExtra::anchoredOrigin(QRect(1250, 0, 24, 24), panel, screen), QPoint(1280 - 8 - 440, 28));
  // Icon at the bottom in the middle: above it, centred.
  EXPECT_EQ(MenuBarExtra::anchoredOrigin(QRect(628, 776, 24, 24), panel, screen), QPoint(640 - 220, 776 - 600 - 4));
  // A panel taller than the room above stays 8 inside the top.
  EXPECT_EQ(MenuBarExtra::anchoredOrigin(QRect(628, 500, 24, 24), panel, screen).y(), 8);
}

}  // namespace

namespace {

// The camera rows follow the hand engine: here the app's engine runs on generated frames answered
// from a recorded thumbs-up, as `ambrel --hand-replay` runs it.
TEST_F(MenuTest, CameraRowsFollowTheHandEngine) {
  const auto stream = ReplayHandPoseDetector::readRecording(testenv::source("tools/prompt-preview/streams/thumbs-up.jsonl"));
  ASSERT_TRUE(stream.has_value());
  HandEngineBackend::setForApp(HandEngineBackend::replay(*stream));
  AppContainer container(noHelper_.path());
  HandEngineBackend::setForApp(HandEngineBackend::standard());
  MenuContentView view(&container, {});
  view.show();
  auto* button = view.findChild<QPushButton*>(QStringLiteral("cameraButton"));
  auto* confidence = view.findChild<QLabel*>(QStringLiteral("cameraConfidence"));
  auto* status = view.findChild<QLabel*>(QStringLiteral("cameraStatus"));
  ASSERT_TRUE(button && confidence && status);
  // The idle camera reads the same in the menu as on the gesture HUD's status line.
  const QString idle = GestureHUDStatus::compute({}).text;
  EXPECT_EQ(status->text(), idle);
  EXPECT_TRUE(confidence->text().isEmpty());
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(testenv::waitUntil([&] { return confidence->text() == QStringLiteral("\U0001F44D"); }, kSlowWait))
      << confidence->text().toStdString();
  EXPECT_EQ(button->text(), localized("Stop Camera"));
  EXPECT_EQ(status->text(), localized("Camera Active"));
  EXPECT_FALSE(view.findChild<QLabel*>(QStringLiteral("cameraError"))->isVisible());
  // Turning the camera off from the menu.
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(testenv::waitUntil([&] { return !container.handEngine()->isRunning(); }, kSlowWait));
  EXPECT_TRUE(confidence->text().isEmpty());
  EXPECT_EQ(button->text(), localized("Start Camera"));
  EXPECT_EQ(status->text(), idle);
}

}  // namespace

// The real Qt Multimedia camera layer on a machine without a camera: the menu's Start Camera
// reports the camera unavailable, and repeated starts and stops leave nothing behind.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>

#include "usage/usage_store.h"
#include "gestures/camera_permission.h"
#include "gestures/hand_engine.h"
#include "gestures/qt_camera_source.h"
#include "shell/view/menu_content_view.h"
#include "kit/localization_manager.h"
#include "shell/app_container.h"
#include "support/test_env.h"

namespace {

using namespace std::chrono_literals;

class QtCameraTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
    QSettings().setValue(CameraPermission::kConsentKey, CameraPermission::kConsentGranted);
    // Showing the menu polls usage; with the vendor off no consent question opens.
    QSettings().setValue(UsageStore::kClaudeEnabledKey, false);
    // This machine has no camera; a real one would make the test meaningless.
    if (!QtCameraSource::chooseDevice().isNull()) GTEST_SKIP() << "a camera is attached";
  }
  QTemporaryDir noHelper;
};

TEST_F(QtCameraTest, StartCameraFromTheMenuShowsUnavailable) {
  AppContainer container(noHelper.path());
  MenuContentView view(&container, {});
  view.show();
  auto* button = view.findChild<QPushButton*>(QStringLiteral("cameraButton"));
  auto* error = view.findChild<QLabel*>(QStringLiteral("cameraError"));
  ASSERT_TRUE(button && error);
  EXPECT_FALSE(error->isVisible());
  EXPECT_EQ(button->text(), localized("Start Camera"));
  QTest::mouseClick(button, Qt::LeftButton);
  ASSERT_TRUE(testenv::waitUntil([&] { return error->isVisible(); }, 10s));
  EXPECT_EQ(error->text(), localized("Camera Unavailable"));
  EXPECT_FALSE(container.handEngine()->isRunning());
  EXPECT_FALSE(container.handEngine()->showOpenSettings());
  EXPECT_FALSE(view.findChild<QPushButton*>(QStringLiteral("openCameraSettings"))->isVisible());
  EXPECT_EQ(button->text(), localized("Start Camera"));
}

TEST_F(QtCameraTest, TwentyStartStopRounds) {
  HandEngine engine(HandEngineBackend::standard());
  for (int round = 0; round < 20; ++round) {
    engine.start(round % 2 == 0);
    ASSERT_TRUE(testenv::waitUntil([&] { return engine.errorMessage().has_value(); }, 10s)) << round;
    EXPECT_FALSE(engine.isRunning());
    engine.stop();
    ASSERT_TRUE(testenv::waitUntil([&] { return !engine.isStopping(); }, 10s)) << round;
  }
  // Start and stop without waiting for either.
  for (int round = 0; round < 20; ++round) {
    engine.start(false);
    engine.stop();
  }
  ASSERT_TRUE(testenv::waitUntil([&] { return !engine.isStopping(); }, 10s));
  QTest::qWait(200);
  EXPECT_FALSE(engine.isRunning());
  EXPECT_NE(engine.cameraSource(), nullptr);
}

}  // namespace

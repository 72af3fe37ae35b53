// The settings window: one window made at the first show and kept, fixed at 460 × 680, the
// Dock holder while it is open, a refresh of the centre and the connector at every show, and the
// permission rows following the centre's states.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QWidget>

#include "kit/desktop/dock_presence.h"
#include "kit/localization_manager.h"
#include "settings/permission_rules.h"
#include "settings/view/permission_row.h"
#include "settings/view/permission_section.h"
#include "settings_view_rig.h"
#include "support/test_env.h"

namespace {

using Status = PermissionSources::Status;

class SettingsWindowTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
  }
  void TearDown() override { DockPresence::release(DockPresence::Holder::settingsWindow); }

  PermissionRow* row(Permission permission) const {
    for (PermissionRow* row : rig.view()->permissionSection()->rows())
      if (row->permission() == permission) return row;
    return nullptr;
  }
  // Which control the row shows.
  QString control(Permission permission) const {
    PermissionRow* shown = row(permission);
    if (!shown->grantButton()->isHidden()) return "Grant";
    if (!shown->openSettingsButton()->isHidden()) return "Open Settings";
    if (!shown->grantedMark()->isHidden()) return "Granted";
    return "nothing";
  }

  SettingsViewRig rig;
};

TEST_F(SettingsWindowTest, TwoShowsMakeOneFixedWindowAndRefreshEachTime) {
  const int reads = rig.sources->notificationReads;
  rig.show();
  QWidget* window = rig.controller.window();
  ASSERT_NE(window, nullptr);
  EXPECT_EQ(window->minimumSize(), QSize(460, 680));
  EXPECT_EQ(window->maximumSize(), QSize(460, 680));
  EXPECT_EQ(window->windowTitle(), localized("Settings Window Title"));
  EXPECT_TRUE(window->isVisible());
  EXPECT_EQ(DockPresence::holders().count(DockPresence::Holder::settingsWindow), 1u);
  const int afterFirst = rig.sources->notificationReads;
  EXPECT_GT(afterFirst, reads);

  rig.show();
  EXPECT_EQ(rig.controller.window(), window);
  EXPECT_GT(rig.sources->notificationReads, afterFirst);
  EXPECT_EQ(DockPresence::holders().count(DockPresence::Holder::settingsWindow), 1u);
}

TEST_F(SettingsWindowTest, ClosingHidesTheSameWindowAndReleasesTheHolderWhereTheUserLeftIt) {
  rig.show();
  QWidget* window = rig.controller.window();
  window->move(37, 41);
  const QPoint moved = window->pos();
  window->close();
  EXPECT_FALSE(window->isVisible());
  EXPECT_EQ(DockPresence::holders().count(DockPresence::Holder::settingsWindow), 0u);
  // Another holder keeps its place when the settings window closes.
  DockPresence::acquire(DockPresence::Holder::vaultWindow);
  rig.show();
  EXPECT_EQ(rig.controller.window(), window);
  EXPECT_EQ(window->pos(), moved);
  window->close();
  EXPECT_EQ(DockPresence::holders().count(DockPresence::Holder::vaultWindow), 1u);
  DockPresence::release(DockPresence::Holder::vaultWindow);
}

TEST_F(SettingsWindowTest, AFreshInstallShowsGrantEverywhereAndTheRestartHint) {
  rig.show();
  for (const Permission permission : {Permission::camera, Permission::microphone, Permission::speech,
                                      Permission::screenRecording, Permission::accessibility, Permission::notifications})
    EXPECT_EQ(control(permission), "Grant") << static_cast<int>(permission);
  EXPECT_EQ(rig.view()->permissionSection()->rows().size(), 6);
  EXPECT_FALSE(rig.view()->permissionSection()->restartHint()->isHidden());
  EXPECT_TRUE(rig.view()->permissionSection()->readyMark()->isHidden());
}

TEST_F(SettingsWindowTest, RowsFollowTheCentreAndTheReadyMarkNeedsTheFourMainPermissions) {
  rig.sources->statuses[Permission::camera] = Status::authorized;
  rig.sources->statuses[Permission::microphone] = Status::denied;
  rig.show();
  EXPECT_EQ(control(Permission::camera), "Granted");
  EXPECT_EQ(control(Permission::microphone), "Open Settings");
  rig.sources->statuses[Permission::microphone] = Status::authorized;
  rig.sources->statuses[Permission::speech] = Status::authorized;
  rig.sources->captureAllowed = true;
  rig.view()->permissionSection()->recheckButton()->click();
  EXPECT_EQ(control(Permission::microphone), "Granted");
  EXPECT_TRUE(rig.view()->permissionSection()->restartHint()->isHidden());
  EXPECT_FALSE(rig.view()->permissionSection()->readyMark()->isHidden());
  EXPECT_EQ(control(Permission::accessibility), "Grant");
}

// The screen-recording flag is set before asking, so a refused prompt reads as denied.
TEST_F(SettingsWindowTest, ARefusedScreenRecordingGrantTurnsTheRowToOpenSettings) {
  rig.show();
  row(Permission::screenRecording)->grantButton()->click();
  EXPECT_TRUE(QSettings().value(PermissionRules::kScreenRecordingPromptShown).toBool());
  EXPECT_EQ(control(Permission::screenRecording), "Open Settings");
  rig.sources->hint = QStringLiteral("no settings program");
  row(Permission::screenRecording)->openSettingsButton()->click();
  EXPECT_EQ(rig.sources->opened, std::vector<Permission>{Permission::screenRecording});
}

// A permission granted with nothing to use it on says what is missing, never "Granted"; the
// recheck reads it again.
TEST_F(SettingsWindowTest, ARowSaysWhatTheComputerLacksRatherThanGranted) {
  for (const Permission permission : {Permission::camera, Permission::microphone, Permission::speech})
    rig.sources->statuses[permission] = Status::authorized;
  rig.sources->lacking = {{Permission::camera, QStringLiteral("No camera here")},
                          {Permission::microphone, QStringLiteral("No model")},
                          {Permission::speech, QStringLiteral("No model")}};
  rig.show();
  for (const Permission permission : {Permission::camera, Permission::microphone, Permission::speech}) {
    PermissionRow* shown = row(permission);
    EXPECT_EQ(control(permission), "nothing") << static_cast<int>(permission);
    EXPECT_FALSE(shown->missingLine()->isHidden());
    EXPECT_EQ(shown->missingLine()->text(), rig.sources->lacking.at(permission));
  }
  EXPECT_TRUE(row(Permission::notifications)->missingLine()->isHidden());

  rig.sources->lacking.erase(Permission::camera);
  rig.view()->permissionSection()->recheckButton()->click();
  EXPECT_EQ(control(Permission::camera), "Granted");
  EXPECT_TRUE(row(Permission::camera)->missingLine()->isHidden());
  // Not yet asked: the row still offers to ask, and says what is missing beside it.
  rig.sources->statuses[Permission::speech] = Status::notDetermined;
  rig.view()->permissionSection()->recheckButton()->click();
  EXPECT_EQ(control(Permission::speech), "Grant");
  EXPECT_FALSE(row(Permission::speech)->missingLine()->isHidden());
}

TEST_F(SettingsWindowTest, ALateNotificationsAnswerRedrawsItsRow) {
  rig.sources->holdNotifications = true;
  rig.show();
  EXPECT_EQ(control(Permission::notifications), "Grant");
  rig.sources->answerNotifications(Status::authorized);
  EXPECT_EQ(control(Permission::notifications), "Granted");
}

}  // namespace

// The permissions centre over fake sources: the state tables, the "asked once" flags across a
// restart, the late notifications answer, signals only for real changes, and a refresh after
// every request.

#include <gtest/gtest.h>

#include <QSettings>
#include <QSignalSpy>
#include <memory>

#include "fake_permission_sources.h"
#include "support/test_env.h"
#include "kit/toaster.h"
#include "settings/permission_rules.h"
#include "settings/permissions_center.h"

namespace {

using Status = PermissionSources::Status;

struct CenterRig {
  std::shared_ptr<FakePermissionSources> sources = std::make_shared<FakePermissionSources>();
  std::unique_ptr<PermissionsCenter> center;
  void start() { center = std::make_unique<PermissionsCenter>(sources); }
};

class PermissionsCenterTest : public ::testing::Test {
 protected:
  void SetUp() override { QSettings().clear(); }
  CenterRig rig;
};

TEST_F(PermissionsCenterTest, CaptureStatusesMapToStates) {
  struct Case {
    Status status;
    PermState expected;
  };
  const std::vector<Case> cases{{Status::authorized, PermState::granted},   {Status::denied, PermState::denied},
                                {Status::restricted, PermState::denied},    {Status::notDetermined, PermState::notRequested},
                                {Status::provisional, PermState::notRequested}, {Status::unknown, PermState::notRequested}};
  rig.start();
  for (const Case& c : cases) {
    for (const Permission permission : {Permission::camera, Permission::microphone, Permission::speech})
      rig.sources->statuses[permission] = c.status;
    rig.center->refresh();
    EXPECT_EQ(rig.center->camera(), c.expected) << static_cast<int>(c.status);
    EXPECT_EQ(rig.center->microphone(), c.expected) << static_cast<int>(c.status);
    EXPECT_EQ(rig.center->speech(), c.expected) << static_cast<int>(c.status);
  }
}

TEST_F(PermissionsCenterTest, NotificationStatusesMapToStates) {
  struct Case {
    Status status;
    PermState expected;
  };
  const std::vector<Case> cases{{Status::authorized, PermState::granted},  {Status::provisional, PermState::granted},
                                {Status::ephemeral, PermState::granted},   {Status::denied, PermState::denied},
                                {Status::restricted, PermState::notRequested}, {Status::notDetermined, PermState::notRequested},
                                {Status::unknown, PermState::notRequested}};
  rig.start();
  for (const Case& c : cases) {
    rig.sources->notificationAnswer = c.status;
    rig.center->refresh();
    EXPECT_EQ(rig.center->notifications(), c.expected) << static_cast<int>(c.status);
  }
}

// Accessibility and screen recording: never asked, asked and refused (also after a restart),
// then allowed whatever the flag says.
TEST_F(PermissionsCenterTest, FlaggedPermissionsReadNeverAskedThenDeniedThenGranted) {
  struct Case {
    Permission permission;
    bool FakePermissionSources::*allowed;
  };
  for (const Case& c : {Case{Permission::accessibility, &FakePermissionSources::trusted},
                        Case{Permission::screenRecording, &FakePermissionSources::captureAllowed}}) {
    QSettings().clear();
    CenterRig first;
    first.start();
    EXPECT_EQ(first.center->state(c.permission), PermState::notRequested);
    // The accessibility prompt is the source's; it records the request as the desktop one does.
    first.sources->onRequest = [](Permission p) {
      if (p == Permission::accessibility) QSettings().setValue(PermissionRules::kAccessibilityPromptShown, true);
    };
    first.center->request(c.permission);
    EXPECT_EQ(first.center->state(c.permission), PermState::denied);

    CenterRig restarted;
    restarted.start();
    EXPECT_EQ(restarted.center->state(c.permission), PermState::denied);
    (*restarted.sources).*(c.allowed) = true;
    restarted.center->refresh();
    EXPECT_EQ(restarted.center->state(c.permission), PermState::granted);
  }
}

TEST_F(PermissionsCenterTest, NotificationsStayNotRequestedUntilTheirAnswerAndAreWrittenLast) {
  rig.sources->holdNotifications = true;
  rig.sources->statuses[Permission::camera] = Status::authorized;
  rig.start();
  EXPECT_EQ(rig.center->camera(), PermState::granted);
  EXPECT_EQ(rig.center->notifications(), PermState::notRequested);
  QSignalSpy changes(rig.center.get(), &PermissionsCenter::stateChanged);
  rig.sources->answerNotifications(Status::authorized);
  ASSERT_EQ(changes.size(), 1);
  EXPECT_EQ(changes[0][0].value<Permission>(), Permission::notifications);
  EXPECT_EQ(rig.center->notifications(), PermState::granted);
}

TEST_F(PermissionsCenterTest, AnUnchangedRefreshSignalsNothingAndAChangeSignalsOnlyItsPermission) {
  rig.start();
  QSignalSpy states(rig.center.get(), &PermissionsCenter::stateChanged);
  QSignalSpy changed(rig.center.get(), &PermissionsCenter::changed);
  rig.center->refresh();
  EXPECT_EQ(states.size(), 0);
  EXPECT_EQ(changed.size(), 0);
  rig.sources->statuses[Permission::microphone] = Status::denied;
  rig.center->refresh();
  ASSERT_EQ(states.size(), 1);
  EXPECT_EQ(states[0][0].value<Permission>(), Permission::microphone);
  EXPECT_EQ(states[0][1].value<PermState>(), PermState::denied);
  EXPECT_EQ(changed.size(), 1);
}

TEST_F(PermissionsCenterTest, EveryRequestEndsWithARefreshAndActivatesAllButAccessibility) {
  rig.start();
  int activations = 0;
  rig.center->activate = [&] { ++activations; };
  // The user answers the camera prompt with yes.
  rig.sources->onRequest = [&](Permission p) {
    if (p == Permission::camera) rig.sources->statuses[Permission::camera] = Status::authorized;
  };
  const Permission all[] = {Permission::camera,        Permission::microphone,      Permission::speech,
                            Permission::accessibility, Permission::screenRecording, Permission::notifications};
  for (const Permission permission : all) {
    const int reads = rig.sources->notificationReads;
    bool done = false;
    rig.center->request(permission, [&] { done = true; });
    EXPECT_TRUE(done);
    EXPECT_EQ(rig.sources->notificationReads, reads + 1) << "no refresh after request " << static_cast<int>(permission);
  }
  EXPECT_EQ(activations, 5);
  EXPECT_EQ(rig.center->camera(), PermState::granted);
  // A request for a permission already answered still refreshes.
  const int reads = rig.sources->notificationReads;
  rig.center->request(Permission::camera);
  EXPECT_EQ(rig.sources->notificationReads, reads + 1);
}

TEST_F(PermissionsCenterTest, AllGrantedCountsTheFourMainPermissionsOnly) {
  for (const Permission permission : {Permission::camera, Permission::microphone, Permission::speech})
    rig.sources->statuses[permission] = Status::authorized;
  rig.start();
  EXPECT_FALSE(rig.center->allGranted());
  rig.sources->captureAllowed = true;
  rig.center->refresh();
  EXPECT_TRUE(rig.center->allGranted());
  EXPECT_EQ(rig.center->accessibility(), PermState::notRequested);
  EXPECT_EQ(rig.center->notifications(), PermState::notRequested);
  EXPECT_EQ(rig.center->counted(), (QList<PermState>{PermState::granted, PermState::granted, PermState::granted,
                                                     PermState::notRequested, PermState::notRequested}));
}

TEST_F(PermissionsCenterTest, AnOpenerThatStartsNothingShowsItsHint) {
  rig.start();
  QStringList shown;
  QObject::connect(&Toaster::shared(), &Toaster::presented, [&](const QString& m) { shown << m; });
  rig.center->openSettings(Permission::camera);
  rig.sources->hint = QStringLiteral("Install a sound settings program");
  rig.center->openSettings(Permission::microphone);
  ASSERT_EQ(rig.sources->opened, (std::vector<Permission>{Permission::camera, Permission::microphone}));
  ASSERT_TRUE(testenv::waitUntil([&] { return !shown.isEmpty(); }));
  EXPECT_EQ(shown, QStringList{"Install a sound settings program"});
}

}  // namespace

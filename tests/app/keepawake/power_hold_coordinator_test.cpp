// The hold coordinator over fake assertion backends that log every hold and release.
#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QSettings>

#include "keepawake/power_hold_coordinator.h"
#include "app/keepawake/keepawake_fakes.h"

using keepawaketest::FakeAssertionBackend;

namespace {

class PowerHoldCoordinatorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
    QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
    QSettings().clear();
  }
  std::unique_ptr<PowerHoldCoordinator> make() {
    auto system = std::make_unique<FakeAssertionBackend>(QStringLiteral("system"), log);
    auto display = std::make_unique<FakeAssertionBackend>(QStringLiteral("display"), log);
    systemBackend = system.get();
    displayBackend = display.get();
    return std::make_unique<PowerHoldCoordinator>(std::move(system), std::move(display));
  }
  static bool held(const PowerHoldCoordinator& c) { return c.systemAssertion().isHeld(); }
  static bool displayHeld(const PowerHoldCoordinator& c) { return c.displayAssertion().isHeld(); }

  QStringList log;
  FakeAssertionBackend* systemBackend = nullptr;
  FakeAssertionBackend* displayBackend = nullptr;
};

TEST_F(PowerHoldCoordinatorTest, TheDisplayOptionAloneHoldsNothingAndFollowsTheLock) {
  auto coordinator = make();
  coordinator->setKeepDisplayAwake(true);
  EXPECT_TRUE(log.isEmpty());
  EXPECT_FALSE(coordinator->isKeepingAwake());
  coordinator->setLocked(true);
  EXPECT_EQ(log, QStringList({"system hold", "display hold"}));
  EXPECT_TRUE(held(*coordinator) && displayHeld(*coordinator));
  coordinator->setLocked(false);
  EXPECT_EQ(log.mid(2), QStringList({"system release", "display release"}));
  EXPECT_FALSE(coordinator->systemAssertion().isWanted() || coordinator->displayAssertion().isWanted());
}

TEST_F(PowerHoldCoordinatorTest, LockingWhileTheCreditHoldsKeepsTheSystemAssertionWithoutAGap) {
  auto coordinator = make();
  CreditGuardAssertionChannel& channel = coordinator->creditGuardChannel();
  // A guard that pauses inside the lock callback, as the bound sleep guard does.
  coordinator->onLockChanged = [&](bool locked) {
    if (locked)
      channel.release();
    else
      channel.hold();
  };
  channel.hold();
  coordinator->setLocked(true);
  coordinator->setKeepDisplayAwake(true);
  coordinator->setLocked(false);
  coordinator->setKeepDisplayAwake(false);
  EXPECT_EQ(log, QStringList({"system hold", "display hold", "display release"}));
  EXPECT_TRUE(held(*coordinator));
  EXPECT_EQ(systemBackend->acquires, 1);
}

TEST_F(PowerHoldCoordinatorTest, ALockCallbackFiresOnlyOnARealChange) {
  auto coordinator = make();
  QList<bool> calls;
  coordinator->onLockChanged = [&](bool locked) { calls << locked; };
  coordinator->setLocked(true);
  coordinator->setLocked(true);
  coordinator->setLocked(false);
  coordinator->setLocked(false);
  EXPECT_EQ(calls, QList<bool>({true, false}));
}

TEST_F(PowerHoldCoordinatorTest, TheDisplayOptionIsWrittenOnRealChangesAndReadBack) {
  {
    auto coordinator = make();
    EXPECT_FALSE(coordinator->keepDisplayAwake());
    coordinator->setKeepDisplayAwake(false);
    EXPECT_FALSE(QSettings().contains(PowerHoldCoordinator::kKeepDisplayAwakeKey));
    coordinator->setKeepDisplayAwake(true);
    EXPECT_EQ(QSettings().value(PowerHoldCoordinator::kKeepDisplayAwakeKey).toString(), "true");
  }
  EXPECT_TRUE(make()->keepDisplayAwake());
  // The INI backend hands values back as text; anything unreadable is off.
  for (const auto& [stored, expected] : {std::pair{"true", true}, {"false", false}, {"junk", false}}) {
    QSettings().setValue(PowerHoldCoordinator::kKeepDisplayAwakeKey, QString::fromLatin1(stored));
    EXPECT_EQ(make()->keepDisplayAwake(), expected) << stored;
  }
}

TEST_F(PowerHoldCoordinatorTest, ShutdownUnlocksReleasesEverythingAndKeepsTheOption) {
  auto coordinator = make();
  QList<bool> calls;
  coordinator->onLockChanged = [&](bool locked) { calls << locked; };
  coordinator->setKeepDisplayAwake(true);
  coordinator->setLocked(true);
  coordinator->creditGuardChannel().hold();
  coordinator->shutdown();
  EXPECT_EQ(calls, QList<bool>({true, false}));
  EXPECT_FALSE(coordinator->isLocked());
  EXPECT_FALSE(coordinator->isKeepingAwake());
  EXPECT_FALSE(coordinator->systemAssertion().isWanted() || coordinator->displayAssertion().isWanted());
  EXPECT_TRUE(coordinator->keepDisplayAwake());
  // The channel keeps its own flag.
  EXPECT_TRUE(coordinator->creditGuardChannel().isHeld());

  auto unlocked = make();
  bool called = false;
  unlocked->onLockChanged = [&](bool) { called = true; };
  unlocked->shutdown();
  EXPECT_FALSE(called);
}

TEST_F(PowerHoldCoordinatorTest, ARefusedHoldIsShownAndRetriedUntilItIsHeldOnce) {
  auto coordinator = make();
  systemBackend->answer = FakeAssertionBackend::Answer::refuse;
  coordinator->setLocked(true);
  EXPECT_TRUE(coordinator->isKeepingAwake());
  EXPECT_TRUE(coordinator->assertionNotHeld());
  EXPECT_EQ(coordinator->systemAssertion().state(), IdleActivityAssertion::State::refused);
  // The next reconcile asks again.
  systemBackend->answer = FakeAssertionBackend::Answer::grant;
  coordinator->setKeepDisplayAwake(true);
  EXPECT_TRUE(held(*coordinator));
  EXPECT_FALSE(coordinator->assertionNotHeld());
  EXPECT_EQ(systemBackend->acquires, 2);
  coordinator->setKeepDisplayAwake(false);
  EXPECT_EQ(systemBackend->acquires, 2);
}

TEST_F(PowerHoldCoordinatorTest, ARefusedHoldIsAskedAgainWhenTheServiceAppears) {
  auto coordinator = make();
  systemBackend->answer = FakeAssertionBackend::Answer::refuse;
  coordinator->creditGuardChannel().hold();
  systemBackend->answer = FakeAssertionBackend::Answer::grant;
  systemBackend->appear();
  EXPECT_TRUE(held(*coordinator));
  systemBackend->appear();
  EXPECT_EQ(systemBackend->acquires, 2);
}

TEST_F(PowerHoldCoordinatorTest, AnUnansweredHoldIsNotHeldAndAGrantAfterReleaseChangesNothing) {
  auto coordinator = make();
  systemBackend->answer = FakeAssertionBackend::Answer::wait;
  coordinator->setLocked(true);
  EXPECT_TRUE(coordinator->assertionNotHeld());
  coordinator->setLocked(false);
  systemBackend->grantNow();
  EXPECT_FALSE(coordinator->systemAssertion().isWanted());
  EXPECT_FALSE(coordinator->assertionNotHeld());
}

TEST_F(PowerHoldCoordinatorTest, SecondHoldsAndReleasesOfTheChannelDoNothing) {
  auto coordinator = make();
  CreditGuardAssertionChannel& channel = coordinator->creditGuardChannel();
  channel.hold();
  EXPECT_TRUE(coordinator->isKeepingAwake());
  channel.hold();
  EXPECT_EQ(systemBackend->acquires, 1);
  channel.release();
  channel.release();
  EXPECT_EQ(log, QStringList({"system hold", "system release"}));
}

}  // namespace

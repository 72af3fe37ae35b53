#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "support/test_env.h"
#include "voice/wake_word_listener.h"
#include "voice_fakes.h"

namespace {

using voicetest::FakeAudioInput;
using voicetest::ScriptedEngine;
using voicetest::SettableProbe;
using WakeState = WakeWordListener::State;

class WakeWordListenerTest : public ::testing::Test {
 protected:
  void SetUp() override {
    auto input = std::make_unique<FakeAudioInput>(mic);
    audio = input.get();
    listener = std::make_unique<WakeWordListener>(&engine, std::move(input), probe);
    listener->localeProvider = [] { return QLocale(QStringLiteral("en_US")); };
    listener->silenceTimeout = 0.3;
    listener->onUtterance = [this](const QString& text) { utterances.append(text); };
    listener->onWakeStateChange = [this](bool on) { wakeChanges.append(on); };
  }
  void switchOn() {
    listener->setActive(true);
    ASSERT_TRUE(testenv::waitUntil([&] { return listener->state() == WakeState::listening; }));
  }

  ScriptedEngine engine;
  std::shared_ptr<FakeAudioInput::Log> mic = std::make_shared<FakeAudioInput::Log>();
  std::shared_ptr<SettableProbe> probe = std::make_shared<SettableProbe>();
  FakeAudioInput* audio = nullptr;
  std::unique_ptr<WakeWordListener> listener;
  QStringList utterances;
  QList<bool> wakeChanges;
};

TEST_F(WakeWordListenerTest, DeliversTheCommandAfterTheSilence) {
  switchOn();
  engine.result(QStringLiteral("Ambrel,"));
  EXPECT_EQ(listener->state(), WakeState::listening);
  engine.result(QStringLiteral("Ambrel, Claude, run"));
  EXPECT_EQ(listener->state(), WakeState::armed);
  EXPECT_EQ(wakeChanges, QList<bool>{true});
  QElapsedTimer sinceHeard;  // started before the partial, so it never reads short
  sinceHeard.start();
  engine.result(QStringLiteral("Ambrel, Claude, run the tests."));
  EXPECT_EQ(listener->lastHeard(), QStringLiteral("Ambrel, Claude, run the tests."));
  const ScriptedEngine::TaskId task = engine.current();
  ASSERT_TRUE(testenv::waitUntil([&] { return !utterances.isEmpty(); }));
  // Not before the silence (0.3 s), less 5 % for a coarse timer.
  EXPECT_GE(sinceHeard.elapsed(), 285);
  EXPECT_EQ(utterances, QStringList{QStringLiteral("Claude, run the tests.")});
  EXPECT_EQ(listener->lastCommand(), QStringLiteral("Claude, run the tests."));
  EXPECT_EQ(wakeChanges, (QList<bool>{true, false}));
  EXPECT_EQ(listener->state(), WakeState::listening);
  // The task is replaced by a fresh one; the microphone stays open.
  EXPECT_TRUE(engine.cancelled.contains(task));
  EXPECT_NE(engine.current(), 0u);
  EXPECT_NE(engine.current(), task);
  EXPECT_EQ(mic->starts, 1);
}

TEST_F(WakeWordListenerTest, CaptureRules) {
  struct Case {
    QStringList partials;
    QStringList delivered;
  };
  const QList<Case> cases = {
      {{QStringLiteral("ambrel claude")}, {QStringLiteral("claude")}},
      {{QStringLiteral("ambrel please")}, {}},
      {{QStringLiteral("ambrel claude one ambrel code two")}, {QStringLiteral("code two")}},
      // A revised text without the phrase keeps what was captured.
      {{QStringLiteral("ambrel code stop the camera"), QStringLiteral("and brel cold stop the camera")},
       {QStringLiteral("code stop the camera")}},
      {{QStringLiteral("hello"), QStringLiteral("hello ambrel code run")}, {QStringLiteral("code run")}},
  };
  switchOn();
  for (const Case& c : cases) {
    utterances.clear();
    for (const QString& partial : c.partials) engine.result(partial);
    if (c.delivered.isEmpty()) {
      QTest::qWait(450);  // past the 0.3 s silence: nothing may come
    } else {
      ASSERT_TRUE(testenv::waitUntil([&] { return !utterances.isEmpty(); })) << c.partials.join(" | ").toStdString();
    }
    EXPECT_EQ(utterances, c.delivered) << c.partials.join(" | ").toStdString();
    EXPECT_EQ(listener->state(), WakeState::listening);
  }
}

TEST_F(WakeWordListenerTest, SilenceIsThreeSecondsByDefault) {
  listener->silenceTimeout = WakeWordListener(nullptr).silenceTimeout;
  switchOn();
  QElapsedTimer since;
  since.start();
  engine.result(QStringLiteral("ambrel code run"));
  ASSERT_TRUE(testenv::waitUntil([&] { return !utterances.isEmpty(); }));
  // Not before 3 s (less 5 % for a coarse timer); a late timer on a busy machine only adds to it,
  // and any other default (the test's 0.3 s, a second timer period) lands outside.
  EXPECT_GE(since.elapsed(), 2850);
  EXPECT_LT(since.elapsed(), 6000);
}

TEST_F(WakeWordListenerTest, SwitchingOffWhileArmed) {
  switchOn();
  engine.result(QStringLiteral("ambrel claude run"));
  listener->setActive(false);
  EXPECT_EQ(listener->state(), WakeState::off);
  EXPECT_EQ(wakeChanges, (QList<bool>{true, false}));
  EXPECT_EQ(mic->openNow, 0);
  EXPECT_EQ(engine.releases, 1);  // the recogniser may free its model
  QTest::qWait(450);
  EXPECT_TRUE(utterances.isEmpty());  // the capture was dropped
}

TEST_F(WakeWordListenerTest, RepeatedAndStaleStartsOpenTheMicrophoneOnce) {
  listener->setActive(true);
  listener->setActive(true);
  ASSERT_TRUE(testenv::waitUntil([&] { return listener->state() == WakeState::listening; }));
  QTest::qWait(20);
  EXPECT_EQ(mic->starts, 1);
  listener->setActive(false);

  // Overlapping starts while the permission answers are awaited: only the last one may open.
  probe->mic = SettableProbe::Status::notDetermined;
  probe->defer = true;
  listener->setActive(true);
  QTest::qWait(10);
  listener->setActive(false);
  listener->setActive(true);
  QTest::qWait(10);
  EXPECT_EQ(probe->waiting(), 2);
  probe->answerAll();
  probe->answerAll();
  ASSERT_TRUE(testenv::waitUntil([&] { return listener->state() == WakeState::listening; }));
  QTest::qWait(20);
  EXPECT_EQ(mic->starts, 2);
  EXPECT_EQ(mic->mostOpen, 1);

  // A switch-off during the answers leaves the microphone closed.
  listener->setActive(false);
  probe->mic = SettableProbe::Status::notDetermined;
  listener->setActive(true);
  QTest::qWait(10);
  listener->setActive(false);
  probe->answerAll();
  probe->answerAll();
  QTest::qWait(20);
  EXPECT_EQ(mic->starts, 2);
  EXPECT_EQ(listener->state(), WakeState::off);
}

TEST_F(WakeWordListenerTest, StartFailures) {
  struct Case {
    SettableProbe::Status mic;
    SettableProbe::Status speech;
    bool recognizer;
    bool opens;
    WakeState expected;
    WakeWordListener::Unavailable why = WakeWordListener::Unavailable::none;
  };
  using S = SettableProbe::Status;
  const QList<Case> cases = {
      {S::denied, S::authorized, true, true, WakeState::micDenied},
      {S::restricted, S::notDetermined, true, true, WakeState::micDenied},
      {S::authorized, S::restricted, true, true, WakeState::speechDenied},
      {S::authorized, S::authorized, false, true, WakeState::unavailable, WakeWordListener::Unavailable::noModel},
      {S::authorized, S::authorized, true, false, WakeState::unavailable, WakeWordListener::Unavailable::noMicrophone},
  };
  for (const Case& c : cases) {
    probe->mic = c.mic;
    probe->spoken = c.speech;
    engine.available = c.recognizer;
    audio->setOpens(c.opens);
    const int requests = probe->micRequests + probe->speechRequests;
    listener->setActive(true);
    ASSERT_TRUE(testenv::waitUntil([&] { return listener->state() == c.expected; }));
    EXPECT_EQ(listener->unavailableReason(), c.why);
    EXPECT_EQ(probe->micRequests + probe->speechRequests, requests);  // decided statuses are not asked
    EXPECT_EQ(mic->openNow, 0);
    // It stays so: no retry of its own.
    QTest::qWait(50);
    EXPECT_EQ(listener->state(), c.expected);
    listener->setActive(false);
  }
}

TEST_F(WakeWordListenerTest, EarlyErrorsBackOff) {
  switchOn();
  QElapsedTimer clock;
  clock.start();
  const int before = engine.begun;
  // Every task fails at once, as a broken recogniser would; the restarts' times are noted.
  QList<qint64> restartedAt;
  while (restartedAt.size() < 2 && clock.elapsed() < 30000) {
    engine.result(QString(), true, true);
    QTest::qWait(5);
    while (restartedAt.size() < engine.begun - before) restartedAt.append(clock.elapsed());
  }
  ASSERT_EQ(restartedAt.size(), 2);
  // After 1 s, then 2 s more (less 5 % for a coarse timer and the 5 ms look): a busy machine
  // only makes them later.
  EXPECT_GE(restartedAt[0], 950);
  EXPECT_GE(restartedAt[1] - restartedAt[0], 1900);
}

TEST_F(WakeWordListenerTest, APartialResetsTheBackOffAndLateErrorsRestartAtOnce) {
  listener->silenceTimeout = 10;  // no task replaced after the partial
  switchOn();
  engine.result(QString(), true, true);
  EXPECT_EQ(engine.current(), 0u);
  ASSERT_TRUE(testenv::waitUntil([&] { return engine.current() != 0; }));
  engine.result(QStringLiteral("hello"));
  QTest::qWait(1100);
  const int before = engine.begun;
  engine.result(QString(), true, true);  // more than a second after its start
  EXPECT_EQ(engine.begun, before + 1);
  QElapsedTimer since;
  since.start();
  engine.result(QString(), true, true);  // at once again: the back-off starts over at 1 s
  ASSERT_TRUE(testenv::waitUntil([&] { return engine.begun == before + 2; }));
  // 1 s less 5 % for a coarse timer; a back-off that had not started over would be 2 s.
  EXPECT_GE(since.elapsed(), 950);
  EXPECT_LT(since.elapsed(), 1900);
}

TEST_F(WakeWordListenerTest, LostMicrophoneIsOpenedAgainAfterBackOff) {
  switchOn();
  engine.result(QStringLiteral("ambrel code run"));
  audio->setOpens(false);
  audio->loseDevice();
  EXPECT_EQ(wakeChanges, (QList<bool>{true, false}));
  QElapsedTimer clock;
  clock.start();
  QTest::qWait(3500);
  EXPECT_LE(mic->starts - 1, 3);  // 1 s, 2 s, ...
  // The first retry is due after 1 s; a loaded machine may run its timer late.
  EXPECT_TRUE(testenv::waitUntil([&] { return mic->starts - 1 >= 1; }, std::chrono::seconds(10)));
  EXPECT_EQ(listener->state(), WakeState::unavailable);
  audio->setOpens(true);
  ASSERT_TRUE(testenv::waitUntil([&] { return listener->state() == WakeState::listening; }, std::chrono::seconds(10)));
}

TEST_F(WakeWordListenerTest, ReloadLocaleRestartsOnlyWhenActive) {
  listener->reloadLocale();
  QTest::qWait(20);
  EXPECT_EQ(engine.prepares, 0);
  switchOn();
  listener->reloadLocale();
  ASSERT_TRUE(testenv::waitUntil([&] { return mic->starts == 2; }));
  EXPECT_EQ(engine.prepares, 2);
  EXPECT_EQ(mic->mostOpen, 1);
}

TEST_F(WakeWordListenerTest, NoPartialNoSilenceTimer) {
  switchOn();
  const ScriptedEngine::TaskId task = engine.current();
  QTest::qWait(450);
  EXPECT_EQ(engine.current(), task);
}

}  // namespace

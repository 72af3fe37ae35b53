// The runtime's side of the send-to picker and drag select: presenting the picker, digits and
// Escape routed to the picker or a running drag select ahead of a waiting prompt, a held Escape
// cancelling once.
#include <QDir>
#include <QTemporaryDir>
#include <QTimer>

#include "actuation/decision_key_interceptor.h"
#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/view/cockpit_picker_controller.h"
#include "gestures/clock_seconds.h"
#include "runtime_fixture.h"
#include "screen/view/drag_select_controller.h"

using namespace runtimetest;

namespace {

KeyEvent escapeKey(KeyEvent::Type type, bool repeat = false) {
  KeyEvent event;
  event.type = type;
  event.keyCode = KeyEvent::escapeCode;
  event.isRepeat = repeat;
  return event;
}

KeyEvent digitKey(int digit, KeyEvent::Type type) {
  KeyEvent event;
  event.type = type;
  event.keyCode = 10 + digit;
  event.characters = QString::number(digit);
  return event;
}

// The picker over a store of running shells, presented through the runtime with a prompt waiting
// behind it, and the decision keys wired as the app wires them.
class PickerKeysTest : public RuntimeFixture {
 protected:
  void SetUp() override {
    RuntimeFixture::SetUp();
    store.births().pickFolder = [this](const QString&) -> std::optional<QString> {
      const QString folder = folders.path() + QStringLiteral("/shell-%1").arg(++made);
      QDir().mkpath(folder);
      return folder;
    };
    for (int i = 0; i < 3; ++i) store.births().newShell();
    ASSERT_TRUE(testenv::waitUntil([&] {
      for (const CockpitSession* card : store.registry().sessions())
        if (card->state().kind != CockpitSession::State::Kind::running) return false;
      return true;
    }));
    rig.picker.storeProvider = [this] { return &store; };
    keys.onKey = [this](DecisionKey key) { return runtime->handleDecisionKey(key); };
    keys.onDigitDown = [this](int digit) { return runtime->beginDigitPress(digit); };
    keys.onDigitUp = [](int, double) { return false; };
    client = request("ls");
    tick();
    ASSERT_TRUE(testenv::waitUntil([&] { return promptVisible(); }));
    runtime->presentPicker([this](SendDestination d) { picks.append(d); }, [this] { ++cancels; });
    ASSERT_TRUE(rig.picker.isOpen());
  }
  void TearDown() override {
    rig.picker.cancel(QStringLiteral("teardown"));
    store.terminateAll();
    RuntimeFixture::TearDown();
  }
  // Until a timer started now and due after the notice's own has fired: timers fire in the order
  // they fall due, so by then a notice given before this call has done whatever it does.
  void waitPastTheNoticeWindow() {
    bool due = false;
    QTimer::singleShot(CockpitPickerController::grabbedEscapeWindowMs + 50, [&due] { due = true; });
    ASSERT_TRUE(testenv::waitUntil([&] { return due; }));
  }
  // The prompt behind got no answer.
  void expectPromptPending() {
    tick();
    EXPECT_EQ(app->pending().size(), 1);
    EXPECT_FALSE(client->closed());
  }

  QTemporaryDir folders;
  int made = 0;
  CockpitStore store;
  DecisionKeyInterceptor keys{nullptr, [this] { return clockSeconds(*clock); }};
  std::unique_ptr<overlaytest::HookClient> client;
  QList<SendDestination> picks;
  int cancels = 0;
};

}  // namespace

TEST_F(PickerKeysTest, ADigitPicksItsCardAtOnceAndNeverReachesThePrompt) {
  const KeyGrabSet wanted = runtime->wantedDecisionKeys();
  EXPECT_TRUE(wanted.escape);
  EXPECT_EQ(wanted.digits.size(), 9);
  const SendDestination second = rig.picker.model().entries.at(1).destination;
  EXPECT_EQ(keys.handle(digitKey(2, KeyEvent::Type::keyDown)), DecisionKeyInterceptor::Verdict::swallow);
  ASSERT_EQ(picks.size(), 1);
  EXPECT_EQ(*picks.first().sessionCard(), *second.sessionCard());
  EXPECT_FALSE(rig.picker.isOpen());
  keys.handle(digitKey(2, KeyEvent::Type::keyUp));
  expectPromptPending();
  // Closed, the picker holds no key; the prompt's own come back.
  const KeyGrabSet after = runtime->wantedDecisionKeys();
  EXPECT_FALSE(after.digits.contains(9));
  EXPECT_FALSE(after.digits.isEmpty());
}

TEST_F(PickerKeysTest, AnEscapeSeenOnlyOnTheRawStreamCancelsOnceTheGrabHadItsChance) {
  // The grab took the press too: it cancels, its repeats stay swallowed, and the notice that came
  // first changes nothing afterwards.
  rig.picker.escapeNoticed();
  EXPECT_TRUE(rig.picker.isOpen()) << "the notice waits for the grab";
  EXPECT_EQ(keys.handle(escapeKey(KeyEvent::Type::keyDown)), DecisionKeyInterceptor::Verdict::swallow);
  for (int i = 0; i < 10; ++i)
    EXPECT_EQ(keys.handle(escapeKey(KeyEvent::Type::keyDown, true)), DecisionKeyInterceptor::Verdict::swallow);
  keys.handle(escapeKey(KeyEvent::Type::keyUp));
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(rig.picker.lastCancelReason(), QStringLiteral("esc"));
  waitPastTheNoticeWindow();
  EXPECT_EQ(cancels, 1);
  expectPromptPending();

  // Another client holds the keyboard: only the notice comes, and it cancels.
  runtime->presentPicker([this](SendDestination d) { picks.append(d); }, [this] { ++cancels; });
  ASSERT_TRUE(rig.picker.isOpen());
  rig.picker.escapeNoticed();
  EXPECT_TRUE(testenv::waitUntil([&] { return cancels == 2; }));
  EXPECT_FALSE(rig.picker.isOpen());
  EXPECT_TRUE(picks.isEmpty());
  expectPromptPending();

  // A notice from one opening never closes the next.
  runtime->presentPicker([this](SendDestination d) { picks.append(d); }, [this] { ++cancels; });
  rig.picker.escapeNoticed();
  rig.picker.cancel(QStringLiteral("wave"));
  runtime->presentPicker([this](SendDestination d) { picks.append(d); }, [this] { ++cancels; });
  waitPastTheNoticeWindow();
  EXPECT_TRUE(rig.picker.isOpen());
  EXPECT_EQ(cancels, 3);
}

TEST_F(RuntimeFixture, PresentPickerWithoutAStoreCancels) {
  int cancels = 0, picks = 0;
  runtime->presentPicker([&](SendDestination) { ++picks; }, [&] { ++cancels; });
  EXPECT_EQ(cancels, 1);
  EXPECT_EQ(picks, 0);
  EXPECT_FALSE(rig.picker.isOpen());
  EXPECT_EQ(rig.picker.panel(), nullptr);
}

TEST_F(RuntimeFixture, HeldEscapeEndsADragSelectOnceAndLeavesThePromptPending) {
  auto client = request("ls");
  tick();
  ASSERT_TRUE(testenv::waitUntil([&] { return promptVisible(); }));
  QList<std::optional<QRectF>> results;
  rig.dragSelect.present([&](std::optional<QRectF> rect) { results.append(rect); });
  ASSERT_TRUE(rig.dragSelect.isActive());
  // While it runs it takes Escape alone, ahead of the prompt's digits.
  const KeyGrabSet wanted = runtime->wantedDecisionKeys();
  EXPECT_TRUE(wanted.escape);
  EXPECT_TRUE(wanted.digits.isEmpty());
  EXPECT_FALSE(runtime->handleDecisionKey(DecisionKey::digitKey(1)));
  EXPECT_FALSE(client->closed());

  DecisionKeyInterceptor keys(nullptr, [this] { return clockSeconds(*clock); });
  keys.onKey = [this](DecisionKey key) { return runtime->handleDecisionKey(key); };
  EXPECT_EQ(keys.handle(escapeKey(KeyEvent::Type::keyDown)), DecisionKeyInterceptor::Verdict::swallow);
  EXPECT_FALSE(rig.dragSelect.isActive());
  // The auto-repeats of that press go where it went: none reaches the prompt behind.
  for (int i = 0; i < 30; ++i)
    EXPECT_EQ(keys.handle(escapeKey(KeyEvent::Type::keyDown, true)), DecisionKeyInterceptor::Verdict::swallow);
  keys.handle(escapeKey(KeyEvent::Type::keyUp));
  ASSERT_TRUE(testenv::waitUntil([&] { return results.size() == 1; }));
  EXPECT_EQ(results.first(), std::nullopt);
  tick();
  EXPECT_EQ(app->pending().size(), 1);
  EXPECT_FALSE(client->closed());
  // Once it is gone the prompt takes Escape again.
  EXPECT_FALSE(runtime->wantedDecisionKeys().digits.isEmpty());
}

// The runtime's side of the send-to picker and drag select: presenting the picker, and Escape
// routed to a running drag select ahead of a waiting prompt, a held Escape cancelling once.
#include "actuation/decision_key_interceptor.h"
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

}  // namespace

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

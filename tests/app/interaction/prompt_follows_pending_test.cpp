// The prompt and the spoken announcement follow each change of the pending list as it happens,
// with the runtime's loop stopped: no tick has to notice a change for the prompt to show it.
#include "runtime_fixture.h"

using namespace runtimetest;

TEST_F(RuntimeFixture, ThePromptFollowsThePendingListWithTheLoopStopped) {
  runtime->stop();
  auto first = request("ls");
  ASSERT_TRUE(testenv::waitUntil([&] { return promptVisible(); }));
  ASSERT_EQ(spoken.size(), 1);
  EXPECT_EQ(spoken.first().id, app->pending().first().id);

  // Answering the front decision brings the next one forward and announces it.
  auto second = request("pwd");
  const QUuid secondID = app->pending().last().id;
  app->resolve(app->pending().first(), Decision::allow);
  ASSERT_TRUE(testenv::waitUntil([&] { return spoken.size() == 2; }));
  EXPECT_EQ(spoken.last().id, secondID);
  EXPECT_TRUE(promptVisible());

  // A dismissed prompt stays away for its decision and comes back for a new one.
  runtime->dismissPromptOverlay();
  ASSERT_TRUE(testenv::waitUntil([&] { return !promptVisible(); }));
  auto third = request("whoami");
  ASSERT_TRUE(testenv::waitUntil([&] { return promptVisible(); }));

  // Once nothing is pending the prompt goes.
  app->releaseAllToClaudeCode();
  EXPECT_TRUE(testenv::waitUntil([&] { return !promptVisible(); }));
  EXPECT_EQ(ticks, 0);
}

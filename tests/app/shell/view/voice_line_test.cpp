#include <gtest/gtest.h>

#include "shell/view/menu_content_view.h"
#include "support/test_env.h"
#include "voice/wake_word_listener.h"

namespace {

TEST(MenuVoiceLine, FollowsTheListener) {
  WakeWordListener listener;
  EXPECT_EQ(MenuContentView::voiceLine(listener, false), QStringLiteral("Enable \"Listen for ambrel ...\""));
  EXPECT_EQ(MenuContentView::voiceLine(listener, true), QStringLiteral("Initializing..."));
  // The C locale has no English: no recogniser.
  listener.localeProvider = [] { return QLocale::c(); };
  listener.setActive(true);
  ASSERT_TRUE(testenv::waitUntil([&] { return listener.state() == WakeWordListener::State::unavailable; }));
  EXPECT_EQ(MenuContentView::voiceLine(listener, true), QStringLiteral("Speech unavailable: no speech model for this language"));
  // What was heard wins over the state.
  listener.onPartial(QStringLiteral("ambrel code"));
  EXPECT_EQ(MenuContentView::voiceLine(listener, true), QStringLiteral("ambrel code"));
  listener.setActive(false);
  EXPECT_EQ(MenuContentView::voiceLine(listener, false), QStringLiteral("ambrel code"));
}

}  // namespace

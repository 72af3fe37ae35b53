// The hot keys' passive grabs across a keymap notice, on a private X server: a notice that leaves
// the combination on its keycode must not let go of the grab even for a moment, since a press in
// that moment would reach the focused window; one that moves it takes the new keycode and frees
// the old.
#include <gtest/gtest.h>

#include <xcb/xcb.h>
#include <xkbcommon/xkbcommon-keysyms.h>

#include <memory>

#include "platform/input/hot_key_modifiers.h"
#include "platform/input/key_event.h"
#include "platform/x11/x11_hot_keys.h"
#include "support/desktop_session.h"
#include "support/key_grab_probe.h"
#include "support/xcb_connection.h"

namespace {

class X11HotKeysDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.startWithoutWindowManager();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    ours = xcbtest::connectTo(desktop.display());
    ASSERT_FALSE(xcb_connection_has_error(ours.get()));
    other = std::make_unique<keyprobe::KeyGrabProbe>(desktop.display());
    ASSERT_TRUE(other->connected());
    root = xcb_setup_roots_iterator(xcb_get_setup(ours.get())).data->root;
  }
  // Whether another client may take Ctrl+Shift on `code`.
  bool otherMayTake(xcb_keycode_t code) { return other->canGrabCode(code, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT); }

  overlaytest::DesktopSession desktop;
  xcbtest::Connection ours;
  std::unique_ptr<keyprobe::KeyGrabProbe> other;
  xcb_window_t root = 0;
};

TEST_F(X11HotKeysDesktopTest, AKeymapNoticeKeepsTheGrabOfAKeyThatStaysAndMovesOneThatMoves) {
  constexpr xcb_keycode_t kEscape = 9, kMoved = 66;
  xcb_keycode_t escapeAt = kEscape;
  bool othersTry = false, otherTookItMeanwhile = false;
  // The other client tries the combination each time the layout is read, which in a regrab
  // comes between the two requests that would free and take the grab again.
  X11HotKeys keys(ours.get(), root, [&](std::uint32_t keysym) -> xcb_keycode_t {
    if (othersTry) otherTookItMeanwhile = otherTookItMeanwhile || otherMayTake(kEscape);
    return keysym == XKB_KEY_Escape ? escapeAt : 0;
  });
  ASSERT_EQ(keys.grab(1, KeyEvent::escapeCode, HotKeyModifiers::ctrlShift), 0);
  ASSERT_FALSE(otherMayTake(kEscape));

  othersTry = true;
  keys.regrab();
  EXPECT_FALSE(otherTookItMeanwhile) << "the grab was let go while the keycode stayed";
  EXPECT_FALSE(otherMayTake(kEscape));

  othersTry = false;
  escapeAt = kMoved;
  keys.regrab();
  EXPECT_FALSE(otherMayTake(kMoved)) << "the new keycode was not taken";
  EXPECT_TRUE(otherMayTake(kEscape)) << "the old keycode was kept";
  EXPECT_EQ(keys.press(kMoved, XCB_MOD_MASK_CONTROL | XCB_MOD_MASK_SHIFT), 1);
}

}  // namespace

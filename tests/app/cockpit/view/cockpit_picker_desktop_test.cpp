#include <gtest/gtest.h>

#include <QProcess>
#include <QStandardPaths>
#include <X11/keysym.h>
#include <xcb/xcb.h>

#include "platform/x11/core_keycode.h"
#include "support/desktop_session.h"
#include "support/strut_dock.h"
#include "support/test_env.h"
#include "support/xcb_connection.h"

namespace {

// The send-to picker of the cockpit-picker tool on a real 1440 × 900 desktop under openbox, with
// a dock holding a 24-pixel strip at the top: the panel covers the whole screen above everything,
// strip included, lays its cards out below the strip, and a click or a number key lands on the card
// the layout put there.
constexpr QRect kScreen(0, 0, 1440, 900);
constexpr int kDockHeight = 24;

struct PickerEntry {
  QString id;
  QRect frame;
};

// A second X client that takes the whole keyboard, as a menu or a locker does, and records the
// keysyms of the presses it gets.
class KeyboardHolder {
 public:
  explicit KeyboardHolder(const QString& display) : connection_(xcbtest::connectTo(display)) {}

  bool grab() {
    xcb_connection_t* c = connection_.get();
    if (xcb_connection_has_error(c)) return false;
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(c)).data->root;
    xcb_grab_keyboard_reply_t* reply = xcb_grab_keyboard_reply(
        c, xcb_grab_keyboard(c, 0, root, XCB_CURRENT_TIME, XCB_GRAB_MODE_ASYNC, XCB_GRAB_MODE_ASYNC), nullptr);
    const bool held = reply && reply->status == XCB_GRAB_STATUS_SUCCESS;
    std::free(reply);
    return held;
  }
  // Whether a press of the key typing `keysym` has reached this client.
  bool received(xcb_keysym_t keysym) {
    xcb_connection_t* c = connection_.get();
    while (xcb_generic_event_t* event = xcb_poll_for_event(c)) {
      if ((event->response_type & 0x7f) == XCB_KEY_PRESS)
        pressed_.append(reinterpret_cast<xcb_key_press_event_t*>(event)->detail);
      std::free(event);
    }
    return pressed_.contains(coreKeycodeOf(c, keysym));
  }

 private:
  xcbtest::Connection connection_;
  QList<xcb_keycode_t> pressed_;
};

class CockpitPickerDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start(kScreen.width(), kScreen.height());
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    // A dock that keeps the top strip, as a panel does.
    dock = std::make_unique<overlaytest::StrutDock>(desktop.display(), kDockHeight);
    ASSERT_TRUE(testenv::waitUntil([&] {
      if (desktop.run("xprop", {"-root", "_NET_WORKAREA"}).contains(QStringLiteral("= 0, %1, 1440, 876").arg(kDockHeight)))
        return true;
      dock->map();
      return false;
    }, std::chrono::seconds(60))) << "the dock's strut reaches the work area\n" << desktop.describe().toStdString();
  }
  // Starts the tool (three shells unless told otherwise) and reads the frame and the cards it
  // reports.
  void open(const QStringList& arguments = {QStringLiteral("--cards"), QStringLiteral("3")}, int count = 3) {
    tool = desktop.launch(testenv::binary(QStringLiteral("cockpit-picker")), arguments);
    ASSERT_TRUE(testenv::waitUntil([&] {
      while (tool->canReadLine()) {
        const QList<QByteArray> words = tool->readLine().trimmed().split(' ');
        if (words.size() == 6 && words[0] == "open") {
          panel = QRect(words[1].toInt(), words[2].toInt(), words[3].toInt(), words[4].toInt());
          composited = words[5] == "1";
        }
        if (words.size() == 7 && words[0] == "entry")
          entries.append({QString::fromUtf8(words[2]),
                          QRect(words[3].toInt(), words[4].toInt(), words[5].toInt(), words[6].toInt())});
      }
      return entries.size() == count;
    }, std::chrono::seconds(90))) << desktop.describe().toStdString();
  }
  // The tool's last line once it has exited.
  QString result() {
    QString last;
    testenv::waitUntil([&] {
      while (tool->canReadLine()) last = QString::fromUtf8(tool->readLine().trimmed());
      return tool->state() == QProcess::NotRunning && !tool->canReadLine();
    }, std::chrono::seconds(30));
    return last;
  }
  // Opens the picker, checks the panel on the screen and clicks the middle of the second card.
  void clickSecondCard(bool underCompositor) {
    open();
    ASSERT_FALSE(HasFatalFailure());
    EXPECT_EQ(composited, underCompositor);
    EXPECT_EQ(panel, kScreen);
    const QString window = desktop.findWindow(QStringLiteral("Ambrel Send To"));
    ASSERT_FALSE(window.isEmpty()) << desktop.describe().toStdString();
    EXPECT_TRUE(testenv::waitUntil([&] { return desktop.geometry(window) == kScreen; }))
        << "the panel maps over the whole screen, the dock's strip included";
    // Three cards lay out two over one below the strip, where they lie on a plain screen 24 points
    // shorter at the top.
    const QList<QPoint> corners{{252, 208}, {728, 208}, {490, 514}};
    for (int i = 0; i < 3; ++i) {
      EXPECT_EQ(entries[i].frame.topLeft(), corners[i]) << entries[i].id.toStdString();
      EXPECT_EQ(entries[i].frame.size(), QSize(460, 290)) << entries[i].id.toStdString();
    }
    const QPoint target = entries[1].frame.center();
    desktop.click(target.x(), target.y());
    ASSERT_TRUE(entries[1].id.startsWith(QStringLiteral("session:")));
    EXPECT_EQ(result().toUpper(), QStringLiteral("PICK SESSION ") + entries[1].id.mid(8).toUpper());
  }

  // Opens the picker and types 2 into whatever has the focus.
  QString pickWithNumberKey() {
    open();
    if (HasFatalFailure()) return {};
    desktop.findWindow(QStringLiteral("Ambrel Send To"));
    desktop.run("xdotool", {"key", "2"});
    return result();
  }

  overlaytest::DesktopSession desktop;
  std::unique_ptr<overlaytest::StrutDock> dock;
  QProcess* tool = nullptr;
  QRect panel;
  bool composited = false;
  QList<PickerEntry> entries;
};

}  // namespace

TEST_F(CockpitPickerDesktopTest, WithoutACompositorAClickPicksTheCardUnderIt) { clickSecondCard(false); }

TEST_F(CockpitPickerDesktopTest, UnderACompositorAClickPicksTheCardUnderIt) {
  if (QStandardPaths::findExecutable(QStringLiteral("xcompmgr")).isEmpty()) GTEST_SKIP() << "xcompmgr is not installed";
  desktop.launch(QStringLiteral("xcompmgr"), {});
  // xcompmgr names the window that owns the compositing selection.
  ASSERT_TRUE(testenv::waitUntil([&] { return !desktop.run("xdotool", {"search", "--name", "^xcompmgr$"}).isEmpty(); }))
      << desktop.describe().toStdString();
  clickSecondCard(true);
}

TEST_F(CockpitPickerDesktopTest, ANumberKeyPicksThroughTheKeyGrabWhateverWindowHasTheFocus) {
  const QString picked = pickWithNumberKey();
  ASSERT_EQ(entries.size(), 3);
  EXPECT_EQ(picked.toUpper(), QStringLiteral("PICK SESSION ") + entries[1].id.mid(8).toUpper());
}

TEST_F(CockpitPickerDesktopTest, WhileALaterClientHoldsTheKeyboardEscapeStillCancelsOnce) {
  open();
  ASSERT_FALSE(HasFatalFailure());
  ASSERT_FALSE(desktop.findWindow(QStringLiteral("Ambrel Send To")).isEmpty()) << desktop.describe().toStdString();
  KeyboardHolder holder(desktop.display());
  ASSERT_TRUE(holder.grab());
  // The digit goes to the client that holds the keyboard, and picks nothing.
  desktop.run("xdotool", {"key", "2"});
  ASSERT_TRUE(testenv::waitUntil([&] { return holder.received(XK_2); })) << "the holder gets the digit";
  desktop.run("xdotool", {"key", "Escape"});
  EXPECT_TRUE(testenv::waitUntil([&] { return holder.received(XK_Escape); }));
  EXPECT_EQ(result(), QStringLiteral("cancel esc")) << "one cancel, and no pick of the digit before it";
  EXPECT_EQ(tool->exitCode(), 1);
}

TEST_F(CockpitPickerDesktopTest, AWorkGroupOfRunningAgentsComesFirstAndItsNumberPicksIt) {
  // One group of two fake agents and one shell: the group, then the three cards.
  open({QStringLiteral("--cards"), QStringLiteral("1"), QStringLiteral("--groups"), QStringLiteral("1")}, 4);
  ASSERT_FALSE(HasFatalFailure());
  EXPECT_TRUE(entries[0].id.startsWith(QStringLiteral("group:"))) << entries[0].id.toStdString();
  for (int i = 1; i < 4; ++i) EXPECT_TRUE(entries[i].id.startsWith(QStringLiteral("session:"))) << entries[i].id.toStdString();
  ASSERT_FALSE(desktop.findWindow(QStringLiteral("Ambrel Send To")).isEmpty()) << desktop.describe().toStdString();
  desktop.run("xdotool", {"key", "1"});
  EXPECT_EQ(result(), QStringLiteral("pick group ") + entries[0].id.mid(6));
}

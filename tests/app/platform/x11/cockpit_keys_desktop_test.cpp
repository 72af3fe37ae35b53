// The cockpit's keys through the real X path: xdotool types into the cockpit window of a client
// running the real key layer and three shell cards, under openbox with a configuration that binds
// no key or wheel, so that Alt+Tab reaches the app.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTest>

#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

constexpr const char* kBindNothing =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<openbox_config xmlns=\"http://openbox.org/3.4/rc\"><keyboard></keyboard><mouse></mouse></openbox_config>\n";

class CockpitKeysDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString config = testenv::home() + "/openbox-bind-nothing.xml";
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kBindNothing);
    file.close();
    const QString why = desktop.start(1280, 800, config);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    QStringList folders;
    for (const char* name : {"a", "b", "c"}) {
      folders << testenv::home() + "/w/" + name;
      QDir().mkpath(folders.last());
    }
    QProcessEnvironment env;
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", testenv::home());
    client = desktop.launch(testenv::binary("cockpit_keys_client"), folders, env);
    const QString window = desktop.findWindow("Cockpit");
    ASSERT_FALSE(window.isEmpty());
    desktop.run("xdotool", {"windowactivate", "--sync", window});
    ASSERT_TRUE(said("cards 3"));
    ASSERT_TRUE(said("font 11"));
  }

  // Waits until the client's latest line of that kind reads `line`.
  bool said(const QString& line) {
    const QString kind = line.section(' ', 0, 0);
    return testenv::waitUntil([&] {
      read();
      return latest.value(kind) == line;
    }, testenv::kSlowWait);
  }
  // Takes in the client's whole lines so far: the latest line of each kind.
  void read() {
    unread += client->readAllStandardOutput();
    const qsizetype end = unread.lastIndexOf('\n') + 1;
    for (const QByteArray& got : unread.left(end).split('\n'))
      if (!got.isEmpty()) latest[QString::fromUtf8(got).section(' ', 0, 0)] = QString::fromUtf8(got);
    unread.remove(0, end);
  }
  void keys(const QStringList& names) {
    QStringList arguments{"key", "--delay", "80"};
    desktop.run("xdotool", arguments + names);
  }

  overlaytest::DesktopSession desktop;
  QProcess* client = nullptr;
  QByteArray unread;
  QHash<QString, QString> latest;
};

}  // namespace

TEST_F(CockpitKeysDesktopTest, CtrlShiftSizesTheTerminalsByTheLayoutsFirstLevel) {
  keys({"ctrl+shift+equal"});
  EXPECT_TRUE(said("font 12"));
  keys({"ctrl+shift+minus", "ctrl+shift+minus"});
  EXPECT_TRUE(said("font 10"));
  keys({"ctrl+shift+0"});
  EXPECT_TRUE(said("font 11"));
  // On a German layout Shift+0 types "=": the key still reads "0" at its first level.
  keys({"ctrl+shift+equal", "ctrl+shift+equal"});
  ASSERT_TRUE(said("font 13"));
  desktop.run("setxkbmap", {"de"});
  QTest::qWait(500);
  keys({"ctrl+shift+0"});
  EXPECT_TRUE(said("font 11"));
}

TEST_F(CockpitKeysDesktopTest, AltTabAndAltQuoteMoveTheKeyboardBetweenCards) {
  // The card holding the keyboard once a key has moved it away from `from`.
  auto movedFrom = [&](const QString& from) {
    testenv::waitUntil([&] {
      read();
      return latest.value("active") != from;
    }, testenv::kSlowWait);
    return latest.value("active");
  };
  // The activated window holds the focus itself at first: no card has the keyboard.
  ASSERT_TRUE(said("active -1"));
  keys({"alt+Tab"});
  const QString first = movedFrom("active -1");
  keys({"alt+Tab"});
  const QString second = movedFrom(first);
  keys({"alt+Tab"});
  const QString third = movedFrom(second);
  EXPECT_NE(third, first) << "three cards: three different holders";
  keys({"alt+Tab"});
  EXPECT_EQ(movedFrom(third), first) << "the fourth step wraps around";
  keys({"alt+apostrophe"});
  EXPECT_EQ(movedFrom(first), third);
  keys({"alt+grave"});
  EXPECT_EQ(movedFrom(third), second);
  keys({"alt+shift+Tab"});
  EXPECT_EQ(movedFrom(second), third) << "Alt+Shift+Tab moves forward too";
}

TEST_F(CockpitKeysDesktopTest, TwoQuickAltTapsEnterCardSelectionAndAHeldAltShowsTheVeil) {
  desktop.run("xdotool", {"key", "Alt_L", "sleep", "0.15", "key", "Alt_L"});
  EXPECT_TRUE(said("selection 1"));
  keys({"Escape"});
  EXPECT_TRUE(said("selection 0"));
  desktop.run("xdotool", {"keydown", "Alt_L", "sleep", "0.8"});
  EXPECT_TRUE(said("veil 1"));
  desktop.run("xdotool", {"key", "x", "keyup", "Alt_L"});
  EXPECT_TRUE(said("veil 0")) << "a key typed during the hold hides it";
}

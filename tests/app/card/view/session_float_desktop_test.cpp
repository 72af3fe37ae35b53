// The session float on a private X desktop under openbox, driven through the session-float tool
// (two shell cards, the first floated) as a person would with the keyboard: where the panel
// opens, its window states and opacity, Escape reaching the shell, Ctrl+Shift+Escape closing the
// float through the display server's grab, and a second client finding the combination taken;
// the float's and the grid's views of one terminal, the drawer's shell, and each pty's size as
// the window changes.
#include <gtest/gtest.h>

#include <QDir>
#include <QProcess>

#include "support/desktop_session.h"
#include "support/proc_stat.h"
#include "support/test_env.h"

namespace {

class SessionFloatClient {
 public:
  SessionFloatClient(overlaytest::DesktopSession& desktop, const QString& folder) {
    QProcessEnvironment env;
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", testenv::home());
    process = desktop.launch(testenv::binary("session-float"), {folder}, env);
  }
  // Waits until the latest line of `kind` ("floated" or "has") satisfies `holds`.
  bool waitFor(const QString& kind, const std::function<bool(const QString&)>& holds) {
    return testenv::waitUntil([&] {
      read();
      return latest.contains(kind) && holds(latest.value(kind));
    }, testenv::kSlowWait);
  }
  bool stateHas(const QString& part) {
    return waitFor("floated", [&](const QString& line) { return line.contains(part); });
  }
  // Whether card 1's screen ("has") or its drawer shell's ("child-has") shows `text`.
  bool screenShows(const QString& text, const QString& kind = "has") {
    return testenv::waitUntil([&] {
      latest.remove(kind);
      command(kind + " " + text);
      return waitFor(kind, [](const QString&) { return true; }) && latest.value(kind) == kind + " 1";
    }, testenv::kSlowWait);
  }
  // The text left of card 1's cursor on its row.
  QString cursorText() {
    latest.remove("cursor");
    command("cursor");
    waitFor("cursor", [](const QString&) { return true; });
    return latest.value("cursor").mid(QStringLiteral("cursor ").size());
  }
  void command(const QString& line) {
    process->write((line + "\n").toUtf8());
    process->waitForBytesWritten(10000);
  }
  // The `nth` word after `name` in the latest state line.
  QString field(const QString& name, int nth = 1) {
    read();
    const QStringList parts = latest.value("floated").split(' ', Qt::SkipEmptyParts);
    const qsizetype at = parts.indexOf(name);
    return at >= 0 && at + nth < parts.size() ? parts.at(at + nth) : QString();
  }
  // Asks for the state line until `holds` is true of it.
  bool stateUntil(const std::function<bool()>& holds) {
    return testenv::waitUntil([&] {
      command("state");
      return waitFor("floated", [](const QString&) { return true; }) && holds();
    }, testenv::kSlowWait);
  }
  QProcess* process = nullptr;

 private:
  void read() {
    unread += process->readAllStandardOutput();
    const qsizetype end = unread.lastIndexOf('\n') + 1;
    for (const QByteArray& bytes : unread.left(end).split('\n')) {
      const QString line = QString::fromUtf8(bytes).trimmed();
      if (!line.isEmpty()) latest[line.section(' ', 0, 0)] = line;
    }
    unread.remove(0, end);
  }
  QByteArray unread;
  QHash<QString, QString> latest;
};

class SessionFloatDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start(1280, 800);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    folder = testenv::home() + "/w/float";
    QDir().mkpath(folder);
  }
  QString floatWindow() {
    QString window;
    testenv::waitUntil([&] {
      window = desktop.run("xdotool", {"search", "--onlyvisible", "--name", "^Session Float$"}).section('\n', 0, 0).trimmed();
      return !window.isEmpty();
    }, testenv::kSlowWait);
    return window;
  }
  QString property(const QString& window, const QString& name) {
    return QString::fromUtf8(desktop.output("xprop", {"-id", window, name}));
  }
  overlaytest::DesktopSession desktop;
  QString folder;
};

TEST_F(SessionFloatDesktopTest, FloatsAShellAndTheCloseKeyGivesItBack) {
  SessionFloatClient client(desktop, folder);
  ASSERT_TRUE(client.stateHas("floated 1")) << desktop.describe().toStdString();
  EXPECT_TRUE(client.stateHas("panel 0 444 500 356"));
  EXPECT_TRUE(client.stateHas("hotkey 1"));
  EXPECT_TRUE(client.stateHas("card-hosts 0 1")) << "the floated card keeps no host of its own";
  const QString pid = client.field("pid");
  ASSERT_NE(pid.toLongLong(), 0);
  const QString window = floatWindow();
  ASSERT_FALSE(window.isEmpty());
  const QString states = property(window, "_NET_WM_STATE");
  EXPECT_TRUE(states.contains("_NET_WM_STATE_ABOVE")) << states.toStdString();
  EXPECT_TRUE(states.contains("_NET_WM_STATE_SKIP_TASKBAR")) << states.toStdString();
  // Sticky as openbox keeps it: on every desktop.
  EXPECT_TRUE(property(window, "_NET_WM_DESKTOP").contains("4294967295"));

  client.command("type echo before-$((20+1))");
  ASSERT_TRUE(client.screenShows("before-21"));
  // Typed at the float, which holds the keyboard: Escape alone reaches the shell.
  desktop.run("xdotool", {"windowactivate", "--sync", window});
  desktop.run("xdotool", {"type", "--delay", "30", "cat -v"});
  desktop.run("xdotool", {"key", "Return"});
  // Escape given while the shell still reads the line in its own modes would not be echoed.
  ASSERT_TRUE(testenv::waitUntil([&] { return proctest::foregroundProgram(pid.toInt()) == QStringLiteral("cat"); },
                                 testenv::kSlowWait));
  desktop.run("xdotool", {"key", "Escape", "Return"});
  EXPECT_TRUE(client.screenShows("^[")) << "Escape did not reach the shell";
  desktop.run("xdotool", {"key", "ctrl+c"});

  client.command("opacity 0.3");
  EXPECT_TRUE(testenv::waitUntil([&] { return property(window, "_NET_WM_WINDOW_OPACITY").contains("1717986918"); },
                                 testenv::kSlowWait))
      << property(window, "_NET_WM_WINDOW_OPACITY").toStdString();

  desktop.run("xdotool", {"key", "ctrl+shift+Escape"});
  EXPECT_TRUE(client.stateHas("floated none"));
  EXPECT_TRUE(client.stateHas("card-hosts 1 1"));
  EXPECT_EQ(client.field("pid"), pid) << "the shell was restarted";
  EXPECT_TRUE(client.screenShows("before-21")) << "the scrollback was lost";
  client.command("type echo after-$((40+2))");
  EXPECT_TRUE(client.screenShows("after-42"));
  client.command("quit");
  EXPECT_TRUE(client.process->waitForFinished(30000));
}

// Typed as a person types, into whichever window xdotool activates.
TEST_F(SessionFloatDesktopTest, TheFloatTheGridAndTheDrawerShowTheirTerminalsThroughViewsOfTheirOwn) {
  SessionFloatClient client(desktop, folder);
  ASSERT_TRUE(client.stateHas("floated 1")) << desktop.describe().toStdString();
  const QString pid = client.field("pid");
  ASSERT_NE(pid.toLongLong(), 0);
  const QString window = floatWindow();
  ASSERT_FALSE(window.isEmpty());
  client.command("type echo grid-$((10+1))");
  ASSERT_TRUE(client.screenShows("grid-11"));

  // Typed in the float: the card's one pty, sized after the float's view.
  desktop.run("xdotool", {"windowactivate", "--sync", window});
  desktop.run("xdotool", {"type", "--delay", "30", "echo float-$((20+2)); stty size | tr ' ' x"});
  desktop.run("xdotool", {"key", "Return"});
  ASSERT_TRUE(client.screenShows("float-22")) << "the float's typing did not reach the card's pty";
  ASSERT_TRUE(client.stateUntil([&] { return client.field("pty", 2) == client.field("view"); }));
  const QString floatSize = client.field("pty") + "x" + client.field("pty", 2);
  EXPECT_TRUE(client.screenShows(floatSize)) << "the pty says another size than " << floatSize.toStdString();
  desktop.run("xdotool", {"type", "--delay", "30", "printf 'at-%s' cursor; sleep 60"});
  desktop.run("xdotool", {"key", "Return"});
  ASSERT_TRUE(testenv::waitUntil([&] { return client.cursorText().endsWith("at-cursor"); }, testenv::kSlowWait));
  const QString cursor = client.cursorText();

  // Given back: the grid's own view, the same process, scrollback and cursor, at the grid's width.
  desktop.run("xdotool", {"key", "ctrl+shift+Escape"});
  ASSERT_TRUE(client.stateHas("floated none"));
  EXPECT_TRUE(client.stateHas("card-hosts 1 1"));
  EXPECT_EQ(client.field("pid"), pid);
  ASSERT_TRUE(client.stateUntil([&] { return client.field("pty", 2) == client.field("view"); }));
  EXPECT_NE(client.field("pty") + "x" + client.field("pty", 2), floatSize) << "the grid card is as large as the float";
  EXPECT_TRUE(client.screenShows("grid-11")) << "the scrollback was lost";
  EXPECT_TRUE(client.screenShows("float-22"));
  EXPECT_EQ(client.cursorText(), cursor) << "the cursor moved off its character";
  client.command("interrupt");

  // A shell in the card's drawer takes the keyboard and what is typed there.
  client.command("drawer");
  ASSERT_TRUE(client.stateUntil([&] { return client.field("child-view") != "none"; }));
  const QString cards = desktop.run("xdotool", {"search", "--onlyvisible", "--name", "^Session Float Cards$"}).section('\n', 0, 0).trimmed();
  ASSERT_FALSE(cards.isEmpty());
  desktop.run("xdotool", {"windowactivate", "--sync", cards});
  desktop.run("xdotool", {"type", "--delay", "30", "echo drawer-$((30+3))"});
  desktop.run("xdotool", {"key", "Return"});
  ASSERT_TRUE(client.screenShows("drawer-33", "child-has")) << "the drawer's shell never saw what was typed";

  // A larger window: each view takes its own width, and each pty the size of its view on screen.
  const QString gridBefore = client.field("view"), childBefore = client.field("child-view");
  client.command("resize 1200 700");
  ASSERT_TRUE(client.stateUntil([&] {
    return client.field("view") != gridBefore && client.field("child-view") != childBefore &&
           client.field("pty", 2) == client.field("view") && client.field("child-pty", 2) == client.field("child-view");
  })) << "grid " << client.field("view").toStdString() << " drawer " << client.field("child-view").toStdString();
  desktop.run("xdotool", {"type", "--delay", "30", "stty size | tr ' ' x"});
  desktop.run("xdotool", {"key", "Return"});
  EXPECT_TRUE(client.screenShows(client.field("child-pty") + "x" + client.field("child-pty", 2), "child-has"))
      << "the drawer's pty, which has the keyboard, says another size";
  client.command("quit");
  EXPECT_TRUE(client.process->waitForFinished(30000));
}

TEST_F(SessionFloatDesktopTest, ASecondClientFindsTheCloseKeyTaken) {
  SessionFloatClient first(desktop, folder);
  ASSERT_TRUE(first.stateHas("hotkey 1"));
  SessionFloatClient second(desktop, folder);
  ASSERT_TRUE(second.stateHas("floated 1"));
  EXPECT_TRUE(second.stateHas("hotkey 0")) << "the grab of another client went unnoticed";
  // The key goes to the client holding the grab, whichever window has the keyboard.
  desktop.run("xdotool", {"key", "ctrl+shift+Escape"});
  EXPECT_TRUE(first.stateHas("floated none"));
  second.command("state");
  EXPECT_TRUE(second.stateHas("floated 1"));
  first.command("quit");
  second.command("quit");
  EXPECT_TRUE(first.process->waitForFinished(30000));
  EXPECT_TRUE(second.process->waitForFinished(30000));
}

}  // namespace

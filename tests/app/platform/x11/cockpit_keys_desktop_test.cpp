// The cockpit's keys through the real X path: xdotool types into the cockpit window of a client
// running the real key layer and three shell cards, under openbox with a configuration that binds
// no key or wheel, so that Alt+Tab reaches the app.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QTest>
#include <functional>
#include <optional>

#include "support/desktop_session.h"
#include "support/hook_client.h"
#include "support/pawlet_asker.h"
#include "support/test_env.h"

namespace {

constexpr const char* kBindNothing =
    "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n"
    "<openbox_config xmlns=\"http://openbox.org/3.4/rc\"><keyboard></keyboard><mouse></mouse></openbox_config>\n";

constexpr auto kCtrlShift = Qt::ControlModifier | Qt::ShiftModifier;

class CockpitKeysDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString config = testenv::home() + "/openbox-bind-nothing.xml";
    QFile file(config);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(kBindNothing);
    file.close();
    // Wide enough for the cockpit window's card area with the workbench's side columns beside it.
    const QString why = desktop.start(1920, 1080, config);
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    // These tests type text and never hold a key: a release that a busy machine delays must not
    // turn into the server's repeats of the key.
    ASSERT_TRUE(desktop.setKeyRepeat(false));
    // The fake agent where the app looks for the agent first.
    ASSERT_TRUE(testenv::installFakeAgent());
    QStringList arguments = options();
    for (const QString& name : shells()) arguments << folder(name);
    for (const QString& name : agents()) arguments << "--agent" << folder(name);
    QProcessEnvironment env;
    env.insert("QT_QPA_PLATFORM", "xcb");
    env.insert("HOME", testenv::home());
    client = desktop.launch(testenv::binary("cockpit_keys_client"), arguments, env);
    // Several desktops starting at once on a busy machine can take a while to map the window.
    const QString window = desktop.findWindow("Cockpit", 60000);
    ASSERT_FALSE(window.isEmpty());
    // The keys these tests type go to the focused window.
    ASSERT_TRUE(desktop.activate(window)) << "the cockpit never took the keyboard: " << desktop.describe().toStdString();
    ASSERT_TRUE(said(QStringLiteral("cards %1").arg(shells().size() + agents().size())));
    ASSERT_TRUE(said("font 11"));
  }
  // The cards the client opens: shells first, then agents, each in a folder of that name.
  virtual QStringList shells() const { return {"a", "b", "c"}; }
  virtual QStringList agents() const { return {}; }
  virtual QStringList options() const { return {}; }
  static QString folder(const QString& name) {
    const QString path = testenv::home() + "/w/" + name;
    QDir().mkpath(path);
    return path;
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
    for (const QByteArray& bytes : unread.left(end).split('\n')) {
      const QString got = QString::fromUtf8(bytes);
      const QString kind = got.section(' ', 0, 0);
      if (got.isEmpty()) continue;
      if (kind == QLatin1String("got")) gotKeys << got;
      // Per-card lines are kept per card: "offset 2 40" as "offset2", "40".
      const bool perCard = kind == QLatin1String("offset") || kind == QLatin1String("session");
      if (perCard) latest[kind + got.section(' ', 1, 1)] = got.section(' ', 2, 2);
      else latest[kind] = got;
    }
    unread.remove(0, end);
  }
  void keys(const QStringList& names) {
    QStringList arguments{"key", "--delay", "80"};
    desktop.run("xdotool", arguments + names);
  }
  void command(const QString& line) {
    client->write((line + "\n").toUtf8());
    client->waitForBytesWritten(10000);
  }
  // Whether a key press with this Qt key and these modifiers has reached a widget of the window
  // since `gotKeys` was last emptied.
  bool reached(int key, Qt::KeyboardModifiers mods) {
    return testenv::waitUntil([&] {
      read();
      return gotKeys.contains(QStringLiteral("got %1 %2").arg(key, 0, 16).arg(uint(mods), 0, 16));
    }, testenv::kSlowWait);
  }
  // What the fake agent has read so far (the tests run one; the terminal's process is its
  // launcher, so the fake's own id is not the card's).
  static QByteArray input(int) {
    const QDir records(testenv::home() + "/.fake-claude");
    const QStringList files = records.entryList({"*.input"}, QDir::Files);
    if (files.size() != 1) return {};
    QFile file(records.filePath(files.first()));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
  // Sends card `index` a Ctrl-A and returns what its agent read before it, once it has read it:
  // the terminal keeps order, so everything typed before has arrived too.
  std::optional<QByteArray> inputBeforeMarker(int index) {
    const qsizetype earlier = input(index).count('\x01');
    command(QStringLiteral("mark %1").arg(index));
    QByteArray seen;
    if (!testenv::waitUntil([&] {
          seen = input(index);
          return seen.count('\x01') > earlier && seen.endsWith('\x01');
        }, testenv::kSlowWait))
      return std::nullopt;
    return seen.chopped(1);
  }

  overlaytest::DesktopSession desktop;
  QProcess* client = nullptr;
  QByteArray unread;
  QHash<QString, QString> latest;
  QStringList gotKeys;
};

// Two shells and, first in the store's order, the fake agent, whose input file records every byte.
class CockpitAgentKeysDesktopTest : public CockpitKeysDesktopTest {
 protected:
  void SetUp() override {
    CockpitKeysDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    // A marker typed before the fake's raw mode can be flushed with the line discipline's
    // input: the fake reads its terminal once a marker arrives.
    ASSERT_TRUE(testenv::waitUntil([&] {
      command(QStringLiteral("mark %1").arg(kAgent));
      return testenv::waitUntil([&] { return input(kAgent).contains('\x01'); }, std::chrono::seconds(1));
    }, testenv::kSlowWait)) << "the agent never read its terminal: "
                            << QDir(testenv::home() + "/.fake-claude").entryList().join(' ').toStdString();
  }
  QStringList shells() const override { return {"a", "b"}; }
  QStringList agents() const override { return {"agent"}; }
  // The bytes one xdotool key sends the agent: what it read between two markers.
  std::optional<QByteArray> bytesOf(const QString& key) {
    const std::optional<QByteArray> before = inputBeforeMarker(kAgent);
    if (!before) return std::nullopt;
    keys({key});
    const std::optional<QByteArray> after = inputBeforeMarker(kAgent);
    if (!after) return std::nullopt;
    return after->mid(before->size() + 1);
  }
  void twoAltTaps() { desktop.run("xdotool", {"key", "Alt_L", "sleep", "0.15", "key", "Alt_L"}); }

  static constexpr int kAgent = 0;
};

class CockpitNoCardKeysDesktopTest : public CockpitKeysDesktopTest {
 protected:
  QStringList shells() const override { return {}; }
};

// One shell; the cards opened after it ask for their folder with the real folder chooser.
class CockpitNewCardDesktopTest : public CockpitKeysDesktopTest {
 protected:
  QStringList shells() const override { return {"a"}; }
  QStringList options() const override { return {"--dialog"}; }
  void clickAt(const QString& x, const QString& y) {
    desktop.run("xdotool", {"mousemove", "--sync", x, y, "click", "1"});
  }
  // Clicks the header button of that object name and waits for the folder chooser.
  bool openChooserWith(const QString& button) {
    command("button " + button);
    if (!testenv::waitUntil([&] { read(); return latest.value("button").startsWith("button " + button + " "); },
                            testenv::kSlowWait))
      return false;
    const QString at = latest.value("button");
    clickAt(at.section(' ', 2, 2), at.section(' ', 3, 3));
    return chooserSays([](const QString& line) { return line != "dialog none"; });
  }
  // Asks the client about the folder chooser until its answer passes `wanted`.
  bool chooserSays(const std::function<bool(const QString&)>& wanted,
                   std::chrono::milliseconds deadline = testenv::kSlowWait) {
    return testenv::waitUntil([&] {
      latest.remove("dialog");
      command("dialog");
      return testenv::waitUntil([&] { read(); return latest.contains("dialog"); }, std::chrono::seconds(5)) &&
             wanted(latest.value("dialog"));
    }, deadline);
  }
  // Waits for the path field's completion list. The chooser lists folders on a thread, and the
  // completer opens its list only on an edit: on a busy machine the listing can land after the
  // last key, and no list shows. Retyping the last character asks again, as a person would.
  bool completionListOpens(const QString& typed) {
    return testenv::waitUntil([&] {
      if (chooserSays([](const QString& line) { return line.endsWith(" 1"); }, std::chrono::seconds(3))) return true;
      keys({"BackSpace"});
      desktop.run("xdotool", {"type", typed.right(1)});
      return false;
    }, testenv::kSlowWait);
  }
  // Whether the window manager has handed the cockpit window back the keyboard: keys typed while
  // the closing chooser still holds it are lost, as a person's would be.
  bool cockpitHasTheKeyboard() {
    const QString cockpit = desktop.findWindow("Cockpit");
    return testenv::waitUntil([&] { return desktop.focusedWindow() == cockpit; }, testenv::kSlowWait);
  }
  // Whether card `index` shows something (its shell's prompt), as a person waits to see it.
  bool showsAPrompt(int index) {
    return testenv::waitUntil([&] { return !screenText(index).trimmed().isEmpty(); }, testenv::kSlowWait);
  }
  // The rows card `index` shows now.
  QString screenText(int index) {
    latest.remove("screen");
    command(QStringLiteral("screen %1").arg(index));
    testenv::waitUntil([&] { read(); return latest.contains("screen"); }, std::chrono::seconds(5));
    return QString::fromUtf8(QByteArray::fromPercentEncoding(latest.value("screen").section(' ', 2).toUtf8()));
  }
  // Replaces the chooser's path field with `path`, typed as a person would, and waits until the
  // field shows it: while the chooser lists a folder typed so far it may rewrite the field, and a
  // person who sees the wrong path types it again before pressing Return.
  bool typePath(const QString& path) {
    return testenv::waitUntil([&] {
      keys({"ctrl+a"});
      desktop.run("xdotool", {"type", "--delay", "40", path});
      return testenv::waitUntil([&] { return fieldText() == path; }, std::chrono::seconds(3));
    }, testenv::kSlowWait);
  }
  QString fieldText() {
    latest.remove("field");
    command("field");
    testenv::waitUntil([&] { read(); return latest.contains("field"); }, std::chrono::seconds(5));
    return QString::fromUtf8(QByteArray::fromPercentEncoding(latest.value("field").section(' ', 1).toUtf8()));
  }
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
  // The client reads keys by the new layout once the key right of 0 reaches it as "ß" (it types
  // into the shell's line, which the font keys leave alone).
  const QString sharpS = QStringLiteral("got %1 0").arg(Qt::Key_ssharp, 0, 16);
  ASSERT_TRUE(testenv::waitUntil([&] {
    keys({"ssharp"});
    return testenv::waitUntil([&] { read(); return gotKeys.contains(sharpS); }, std::chrono::seconds(2));
  }, testenv::kSlowWait)) << gotKeys.join(", ").toStdString();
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

TEST_F(CockpitAgentKeysDesktopTest, WordKeysAndShiftReturnReachTheAgentAsTheirSequences) {
  // No card holds the keyboard yet: Alt+Left goes on to the window.
  ASSERT_TRUE(said("active -1"));
  keys({"alt+Left"});
  EXPECT_TRUE(reached(Qt::Key_Left, Qt::AltModifier));
  command("focus 0");
  ASSERT_TRUE(said("active 0"));
  const struct {
    const char* key;
    QByteArray bytes;
  } cases[] = {
      {"alt+Left", QByteArray("\x1b" "b")},
      {"alt+Right", QByteArray("\x1b" "f")},
      {"alt+BackSpace", QByteArray("\x1b\x7f")},
      {"alt+Delete", QByteArray("\x1b" "d")},
      {"shift+Return", QByteArray("\x1b\r")},
      {"ctrl+shift+Return", QByteArray("\r")},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    EXPECT_EQ(bytesOf(c.key), std::optional<QByteArray>(c.bytes));
  }
}

TEST_F(CockpitAgentKeysDesktopTest, CardSelectionMovesByArrowsAndEndsOnReturnOrALetter) {
  // Three cards in one row, the agent first: nothing is above any, nothing below.
  command("focus 0");
  ASSERT_TRUE(said("active 0"));
  twoAltTaps();
  ASSERT_TRUE(said("selection 1"));
  gotKeys.clear();
  keys({"Up"});
  keys({"Down"});
  EXPECT_TRUE(said("active 2")) << "nothing below: the last card";
  keys({"Left", "Left"});
  EXPECT_TRUE(said("active 0"));
  EXPECT_TRUE(said("selection 1"));
  EXPECT_TRUE(gotKeys.isEmpty()) << "the arrows reached a widget: " << gotKeys.join(", ").toStdString();
  EXPECT_EQ(bytesOf("Return"), std::optional<QByteArray>(QByteArray())) << "Return leaves the mode untyped";
  EXPECT_TRUE(said("selection 0"));

  twoAltTaps();
  ASSERT_TRUE(said("selection 1"));
  EXPECT_EQ(bytesOf("x"), std::optional<QByteArray>(QByteArray("x"))) << "a letter leaves the mode and is typed";
  EXPECT_TRUE(said("selection 0"));
}

TEST_F(CockpitAgentKeysDesktopTest, AThousandTypedCharactersArriveWholeAndInOrder) {
  command("focus 0");
  ASSERT_TRUE(said("active 0"));
  const QByteArray alphabet("abcdefghijklmnopqrstuvwxyzABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789");
  QByteArray text;
  for (int i = 0; text.size() < 1000; ++i) text.append(alphabet.at((i * 7) % alphabet.size()));
  const std::optional<QByteArray> before = inputBeforeMarker(kAgent);
  ASSERT_TRUE(before.has_value());
  desktop.run("xdotool", {"type", "--delay", "4", QString::fromLatin1(text)}, 120000);
  const std::optional<QByteArray> after = inputBeforeMarker(kAgent);
  ASSERT_TRUE(after.has_value());
  // As strings, so that a failure shows both whole and where they part.
  EXPECT_EQ(after->mid(before->size() + 1).toStdString(), text.toStdString());
}

TEST_F(CockpitKeysDesktopTest, CtrlShiftCStillCopiesAndCtrlShiftJTogglesTheFullViewDrawer) {
  command("focus 1");
  ASSERT_TRUE(said("active 1"));
  desktop.run("xdotool", {"type", "echo copied-from-$((6*7))"});
  keys({"Return"});
  command("selectall 1");
  keys({"ctrl+shift+c"});
  EXPECT_TRUE(testenv::waitUntil([&] {
    command("clip");
    QTest::qWait(100);
    read();
    return QByteArray::fromPercentEncoding(latest.value("clip").section(' ', 1).toLatin1()).contains("copied-from-42");
  }, testenv::kSlowWait));

  // No card in full view: the card with the keyboard opens its drawer, and its terminal never
  // sees the key (it would type a line feed); from the drawer the key closes it again.
  gotKeys.clear();
  keys({"ctrl+shift+j"});
  EXPECT_TRUE(said("drawers 1"));
  EXPECT_FALSE(reached(Qt::Key_J, kCtrlShift));
  keys({"ctrl+shift+j"});
  EXPECT_TRUE(said("drawers 0"));
  command("full 1");
  keys({"ctrl+shift+j"});
  EXPECT_TRUE(said("drawers 1"));
  keys({"ctrl+shift+j"});
  EXPECT_TRUE(said("drawers 0"));
}

TEST_F(CockpitNoCardKeysDesktopTest, WithNoCardsEveryKeyReachesTheWindow) {
  const struct {
    const char* key;
    int code;
    Qt::KeyboardModifiers mods;
  } cases[] = {
      {"ctrl+shift+equal", Qt::Key_Plus, kCtrlShift},  {"ctrl+shift+0", Qt::Key_ParenRight, kCtrlShift},
      {"ctrl+shift+j", Qt::Key_J, kCtrlShift},         {"alt+Left", Qt::Key_Left, Qt::AltModifier},
      {"shift+Return", Qt::Key_Return, Qt::ShiftModifier}, {"alt+Tab", Qt::Key_Tab, Qt::AltModifier},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.key);
    keys({c.key});
    EXPECT_TRUE(reached(c.code, c.mods));
  }
  read();
  EXPECT_EQ(latest.value("font"), "font 11");
}

// Six shells in two columns in a low window: the grid scrolls.
class CockpitWheelDesktopTest : public CockpitKeysDesktopTest {
 protected:
  void SetUp() override {
    CockpitKeysDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    command("columns 2");
    command("resize 700 420");
    ASSERT_TRUE(testenv::waitUntil([&] {
      read();
      return latest.contains("gridmax") && latest.value("gridmax") != "gridmax 0";
    }, testenv::kSlowWait));
    // The top left card's shell writes more than its screen holds.
    command("focus 0");
    ASSERT_TRUE(said("active 0"));
    desktop.run("xdotool", {"type", "seq 300"});
    keys({"Return"});
    ASSERT_TRUE(testenv::waitUntil([&] { return screen(0).contains("300"); }, testenv::kSlowWait));
    pointAtCard(0);
  }
  QStringList shells() const override { return {"a", "b", "c", "d", "e", "f"}; }
  QString screen(int index) {
    command(QStringLiteral("screen %1").arg(index));
    testenv::waitUntil([&] { read(); return latest.contains("screen"); }, std::chrono::seconds(2));
    const QByteArray encoded = latest.value("screen").section(' ', 2).toLatin1();
    const QString text = QString::fromUtf8(QByteArray::fromPercentEncoding(encoded));
    latest.remove("screen");
    return text;
  }
  void pointAtCard(int index) {
    latest.remove("at");
    command(QStringLiteral("where %1").arg(index));
    ASSERT_TRUE(testenv::waitUntil([&] { read(); return latest.contains("at"); }, testenv::kSlowWait));
    const QString at = latest.value("at");
    desktop.run("xdotool", {"mousemove", "--sync", at.section(' ', 2, 2), at.section(' ', 3, 3)});
  }
  int value(const QString& kind) {
    read();
    return latest.value(kind).section(' ', -1).toInt();
  }
  bool gridMovedFrom(int from) {
    return testenv::waitUntil([&] { return value("grid") != from; }, testenv::kSlowWait);
  }
};

TEST_F(CockpitWheelDesktopTest, AltWheelScrollsTheGridAndAPlainWheelTheTerminal) {
  ASSERT_EQ(value("grid"), 0);
  // The first wheel after the pointer came over the window may reach no widget on a busy server;
  // any that arrives must move the grid, and none may reach the terminal (checked below).
  bool moved = false;
  for (int attempt = 0; attempt < 5 && !moved; ++attempt) {
    desktop.run("xdotool", {"keydown", "alt", "click", "5", "keyup", "alt"});
    moved = testenv::waitUntil([&] { return value("grid") != 0; }, std::chrono::seconds(5));
  }
  EXPECT_TRUE(moved) << latest.value("gridmax").toStdString() << ", pointer "
                                << desktop.run("xdotool", {"getmouselocation"}).toStdString() << ", card "
                                << latest.value("at").toStdString();
  EXPECT_GT(value("grid"), 0) << "the wheel went down";
  EXPECT_EQ(value("offset0"), 0) << "the terminal under the pointer kept its scrollback";

  // While the veil shows, the wheel is the grid's too.
  command("gridtop");
  ASSERT_TRUE(testenv::waitUntil([&] { return value("grid") == 0; }, testenv::kSlowWait));
  pointAtCard(0);
  desktop.run("xdotool", {"keydown", "Alt_L"});
  ASSERT_TRUE(said("veil 1"));
  desktop.run("xdotool", {"click", "5"});
  EXPECT_TRUE(gridMovedFrom(0));
  desktop.run("xdotool", {"keyup", "Alt_L"});
  EXPECT_EQ(value("offset0"), 0);

  // Without Alt, the terminal scrolls back and the grid stays.
  command("gridtop");
  ASSERT_TRUE(testenv::waitUntil([&] { return value("grid") == 0; }, testenv::kSlowWait));
  pointAtCard(0);
  desktop.run("xdotool", {"click", "4"});
  EXPECT_TRUE(testenv::waitUntil([&] { return value("offset0") > 0; }, testenv::kSlowWait));
  EXPECT_EQ(value("grid"), 0);
}

TEST_F(CockpitWheelDesktopTest, AProgramInMouseModeGetsOneReportPerWheel) {
  desktop.run("xdotool", {"type", "printf '\\e[?1000h'; echo mouse-$((6*7)); cat -v"});
  keys({"Return"});
  // Once the echo's line shows, the program asked for mouse reports and the shell has left its
  // line editing: the terminal's own echo then shows each report.
  ASSERT_TRUE(testenv::waitUntil([&] { return screen(0).contains("mouse-42"); }, testenv::kSlowWait));
  // The click turns on the local selection; one wheel still reaches the program.
  desktop.run("xdotool", {"click", "1"});
  const qsizetype before = screen(0).count("^[[M");
  desktop.run("xdotool", {"click", "5"});
  EXPECT_TRUE(testenv::waitUntil([&] { return screen(0).count("^[[M") > before; }, testenv::kSlowWait));
  // The terminal keeps order: once the echo of a later Ctrl-A shows, a second report would too.
  command("mark 0");
  EXPECT_TRUE(testenv::waitUntil([&] { return screen(0).contains("^A"); }, testenv::kSlowWait));
  EXPECT_EQ(screen(0).count("^[[M"), before + 1);
}

// The fake agent's card with the hook server running, answered through the real hook command.
class CockpitOverlayDesktopTest : public CockpitKeysDesktopTest {
 protected:
  void SetUp() override {
    CockpitKeysDesktopTest::SetUp();
    if (IsSkipped() || HasFatalFailure()) return;
    ASSERT_TRUE(testenv::waitUntil([&] {
      command("resolve");
      QTest::qWait(200);
      read();
      return !latest.value("session0").isEmpty();
    }, testenv::kSlowWait)) << "the card never paired with its agent";
  }
  QStringList shells() const override { return {}; }
  QStringList agents() const override { return {"agent"}; }
  QStringList options() const override { return {"--hooks"}; }
  struct PanelButton {
    QPoint at;
    bool enabled = false;
  };
  // The pending panel's buttons by text (blanks dropped), with their screen points.
  QHash<QString, PanelButton> buttons() {
    latest.remove("buttons");
    command("buttons");
    QHash<QString, PanelButton> found;
    if (!testenv::waitUntil([&] { read(); return latest.contains("buttons"); }, testenv::kSlowWait)) return found;
    for (const QString& entry : latest.value("buttons").section(' ', 1).split(';', Qt::SkipEmptyParts)) {
      const QStringList at = entry.section('=', 1).split(',');
      found.insert(entry.section('=', 0, 0),
                   {QPoint(at.value(0).toInt(), at.value(1).toInt()), at.value(2) != QLatin1String("off")});
    }
    return found;
  }
  std::optional<QPoint> button(const QString& text) {
    const QHash<QString, PanelButton> all = buttons();
    if (!all.contains(text) || !all.value(text).enabled) return std::nullopt;
    return all.value(text).at;
  }
  // The pending panel's label texts.
  QStringList texts() {
    latest.remove("texts");
    command("texts");
    QStringList found;
    if (!testenv::waitUntil([&] { read(); return latest.contains("texts"); }, testenv::kSlowWait)) return found;
    for (const QString& text : latest.value("texts").section(' ', 1).split(';', Qt::SkipEmptyParts))
      found << QString::fromUtf8(QByteArray::fromPercentEncoding(text.toLatin1()));
    return found;
  }
  // A Bash request for the card's agent as the agent sends it, with its suggestion of a rule to keep.
  QJsonObject agentRequest(const QString& command) {
    QJsonObject request = overlaytest::bashRequest(command, folder("agent"), latest.value("session0"));
    request["permission_suggestions"] = QJsonArray{QJsonObject{
        {"type", "addRules"},
        {"rules", QJsonArray{QJsonObject{{"toolName", "Bash"}, {"ruleContent", command}}}},
        {"behavior", "allow"},
        {"destination", "localSettings"}}};
    return request;
  }
};

TEST_F(CockpitOverlayDesktopTest, ClicksOnTheCardsPanelAnswerTheHookCommand) {
  struct Case {
    const char* button;
    const char* behaviour;
  };
  for (const Case& c : {Case{"Allow", "allow"}, Case{"Always", "allow"}, Case{"Deny", "deny"},
                        Case{"AnswerinClaude", "deny"}}) {
    SCOPED_TRACE(c.button);
    overlaytest::Pawlet pawlet(agentRequest("make test"));
    ASSERT_TRUE(said("overlays 1"));
    const std::optional<QPoint> at = button(c.button);
    ASSERT_TRUE(at.has_value()) << latest.value("buttons").toStdString();
    desktop.click(at->x(), at->y());
    ASSERT_TRUE(testenv::waitUntil([&] { return pawlet.finished(); }, testenv::kSlowWait));
    const QJsonObject decision = pawlet.decision();
    EXPECT_EQ(decision["behavior"].toString(), c.behaviour) << pawlet.printed().toStdString();
    // Always hands the agent the rule it suggested, for the project's local settings.
    const QJsonArray kept = decision["updatedPermissions"].toArray();
    EXPECT_EQ(!kept.isEmpty(), c.button == QLatin1String("Always")) << pawlet.printed().toStdString();
    if (!kept.isEmpty()) {
      EXPECT_EQ(kept.first()["destination"].toString(), "localSettings");
      EXPECT_EQ(kept.first()["rules"].toArray().first().toObject(),
                (QJsonObject{{"toolName", "Bash"}, {"ruleContent", "make test"}}));
    }
    // "Answer in Claude" is the user's explicit choice: the agent stops and asks in its terminal.
    if (c.button == QLatin1String("AnswerinClaude")) {
      EXPECT_TRUE(decision["interrupt"].toBool());
      EXPECT_EQ(decision["message"].toString(), "Cancelado via ambrel");
    }
    EXPECT_TRUE(said("overlays 0")) << "the answered request leaves the card";
  }
}

TEST_F(CockpitOverlayDesktopTest, ARiskyCommandCannotBeAllowedFromTheCardButCanBeDenied) {
  overlaytest::Pawlet pawlet(agentRequest("sudo ls"));
  ASSERT_TRUE(said("overlays 1"));
  const QHash<QString, PanelButton> all = buttons();
  ASSERT_TRUE(all.contains("Allow") && all.contains("Always") && all.contains("Deny")) << latest.value("buttons").toStdString();
  EXPECT_FALSE(all.value("Allow").enabled);
  EXPECT_FALSE(all.value("Always").enabled);
  desktop.click(all.value("Allow").at.x(), all.value("Allow").at.y());
  desktop.click(all.value("Always").at.x(), all.value("Always").at.y());
  QTest::qWait(1000);
  EXPECT_FALSE(pawlet.finished()) << pawlet.printed().toStdString();
  const std::optional<QPoint> deny = button("Deny");
  ASSERT_TRUE(deny.has_value());
  desktop.click(deny->x(), deny->y());
  ASSERT_TRUE(testenv::waitUntil([&] { return pawlet.finished(); }, testenv::kSlowWait));
  EXPECT_EQ(pawlet.decision()["behavior"].toString(), "deny") << pawlet.printed().toStdString();
  EXPECT_TRUE(said("overlays 0"));
}

TEST_F(CockpitOverlayDesktopTest, AQuestionOffersItsFirstFourOptionsAndOthersPointToThePrompt) {
  const QString session = latest.value("session0");
  const overlaytest::AskedQuestion six{"Which region?", "Region", false, {"one", "two", "three", "four", "five", "six"}};
  {
    overlaytest::Pawlet pawlet(overlaytest::questionRequest({six}, session));
    ASSERT_TRUE(said("overlays 1"));
    const QHash<QString, PanelButton> all = buttons();
    EXPECT_EQ(all.size(), 4) << latest.value("buttons").toStdString();
    ASSERT_TRUE(all.contains("two"));
    desktop.click(all.value("two").at.x(), all.value("two").at.y());
    ASSERT_TRUE(testenv::waitUntil([&] { return pawlet.finished(); }, testenv::kSlowWait));
    EXPECT_EQ(pawlet.answers(), (QJsonObject{{"Which region?", "two"}})) << pawlet.printed().toStdString();
    EXPECT_TRUE(said("overlays 0"));
  }
  const overlaytest::AskedQuestion multi{"Which checks?", "Checks", true, {"lint", "tests"}};
  const overlaytest::AskedQuestion name{"What name?", "Name", false, {"a", "b"}};
  for (const QList<overlaytest::AskedQuestion>& questions : {QList{multi}, QList{six, name}}) {
    overlaytest::Pawlet pawlet(overlaytest::questionRequest(questions, session));
    ASSERT_TRUE(said("overlays 1"));
    EXPECT_TRUE(texts().contains("Answer this one in the decision prompt")) << latest.value("texts").toStdString();
    EXPECT_TRUE(buttons().isEmpty()) << latest.value("buttons").toStdString();
    pawlet.kill();
    EXPECT_TRUE(said("overlays 0"));
  }
}

TEST_F(CockpitOverlayDesktopTest, AGoneHookLeavesOnlyAnswerInClaudeWhichStillClearsTheRequest) {
  overlaytest::Pawlet pawlet(agentRequest("make test"));
  ASSERT_TRUE(said("overlays 1"));
  pawlet.kill();
  ASSERT_TRUE(testenv::waitUntil([&] { return texts().contains("Hook gone - answer in Claude"); }, testenv::kSlowWait))
      << latest.value("texts").toStdString();
  const QHash<QString, PanelButton> all = buttons();
  for (const char* answer : {"Allow", "Always", "Deny"}) {
    ASSERT_TRUE(all.contains(answer)) << answer;
    EXPECT_FALSE(all.value(answer).enabled) << answer;
  }
  ASSERT_TRUE(all.value("AnswerinClaude").enabled) << latest.value("buttons").toStdString();
  desktop.click(all.value("AnswerinClaude").at.x(), all.value("AnswerinClaude").at.y());
  EXPECT_TRUE(said("overlays 0"));
}

TEST_F(CockpitNewCardDesktopTest, TypingRightAfterTerminalGoesToTheNewShell) {
  const QString made = folder("made");
  ASSERT_TRUE(openChooserWith("newShell"));
  ASSERT_TRUE(typePath(made)) << fieldText().toStdString();
  keys({"Return"});
  ASSERT_TRUE(said("cards 2"));
  ASSERT_TRUE(cockpitHasTheKeyboard());
  ASSERT_TRUE(showsAPrompt(0));
  // Not a click on the card: the space would press a still-focused button.
  desktop.run("xdotool", {"type", "--delay", "40", "echo where-am-i > typed.txt"});
  keys({"Return"});
  EXPECT_TRUE(testenv::waitUntil([&] {
    QFile typed(made + "/typed.txt");
    return typed.open(QIODevice::ReadOnly) && typed.readAll() == "where-am-i\n";
  }, testenv::kSlowWait)) << "the text never reached the new shell; it shows:\n" << screenText(0).toStdString();
  EXPECT_TRUE(chooserSays([](const QString& line) { return line == "dialog none"; }));
}

TEST_F(CockpitNewCardDesktopTest, AFirstClickOnNewSessionActsWhileTheCompletionListIsOpen) {
  const QString chosen = folder("agent");
  folder("agent-two");  // a second match keeps the completion list open on the whole name
  ASSERT_TRUE(openChooserWith("newSession"));
  ASSERT_TRUE(typePath(chosen)) << fieldText().toStdString();
  ASSERT_TRUE(completionListOpens(chosen)) << "no completion list opened";
  const QString accept = latest.value("dialog");
  clickAt(accept.section(' ', 1, 1), accept.section(' ', 2, 2));
  ASSERT_TRUE(said("cards 2")) << "the click only closed the completion list";
  ASSERT_TRUE(testenv::waitUntil([&] {
    command("mark 0");
    return testenv::waitUntil([&] { return input(0).contains('\x01'); }, std::chrono::seconds(1));
  }, testenv::kSlowWait)) << "the agent never read its terminal";
  ASSERT_TRUE(cockpitHasTheKeyboard());
  desktop.run("xdotool", {"type", "--delay", "40", "hello-agent"});
  const std::optional<QByteArray> typed = inputBeforeMarker(0);
  ASSERT_TRUE(typed.has_value());
  EXPECT_TRUE(typed->contains("hello-agent")) << typed->toStdString();
}

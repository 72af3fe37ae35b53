// Alt+L with a card floated, as a user meets it: the real ambrel on a private X desktop with
// openbox and a tray host; the cockpit opened from the tray, an agent card started in it and
// floated from its row in the fleet monitor; Alt+L, then a drag over the screen with xdotool.
// The region's picture keeps the cockpit window and the float and leaves the app's other windows
// out; its text is typed into the floated card unsent; a region without text only hands the float
// the keyboard. Alt+K with text selected in a card's drawer terminal pastes it into the card.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <memory>
#include <vector>

#include "support/app_process.h"
#include "support/debug_log_lines.h"
#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

using overlaytest::DesktopSession;

constexpr auto kCaptureDeadline = std::chrono::seconds(60);
// What the root window shows where no window lies: none of the app's colours.
const QColor kRootColour(255, 0, 255);

bool near(QColor a, QColor b, int tolerance = 8) {
  return std::abs(a.red() - b.red()) <= tolerance && std::abs(a.green() - b.green()) <= tolerance &&
         std::abs(a.blue() - b.blue()) <= tolerance;
}

class FloatCaptureDesktop : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString failure = desktop_.start(1280, 800);
    if (!failure.isEmpty()) GTEST_SKIP() << failure.toStdString();
    desktop_.launch(QStringLiteral("trayer"), {"--edge", "top", "--align", "right", "--widthtype", "request",
                                               "--height", "32", "--SetDockType", "true", "--expand", "true"});
    desktop_.run(QStringLiteral("xsetroot"), {"-solid", kRootColour.name()});
    QSettings stored(QDir::homePath() + QStringLiteral("/.config/Ambrel/ambrel.conf"), QSettings::IniFormat);
    stored.setValue(QStringLiteral("usageClaudeEnabled"), false);
    // The capture keys ask for the agent's token first: one is there, and reading it was allowed.
    stored.setValue(QStringLiteral("keychainConsent.claudeCredentials.v1"), QStringLiteral("granted"));
    ASSERT_TRUE(testenv::writeFile(QDir::homePath() + "/.claude/.credentials.json",
                                   R"({"claudeAiOauth":{"accessToken":"t"}})"));
    ASSERT_TRUE(testenv::installFakeAgent());
    folder_ = QDir::homePath() + QStringLiteral("/proj/a");
    QDir().mkpath(folder_);
    const QJsonObject slot{{QStringLiteral("name"), QStringLiteral("A")}, {QStringLiteral("cwd"), folder_}};
    ASSERT_TRUE(testenv::writeFile(
        QDir::homePath() + QStringLiteral("/.ambrel/cockpit.json"),
        QJsonDocument(QJsonObject{{QStringLiteral("slots"), QJsonArray{slot}}, {QStringLiteral("fleetMonitorVisible"), true}})
            .toJson()));
  }
  void TearDown() override { app_.stop(); }

  void startApp() { app_.start(desktop_); }
  static QString newest(const QString& name) {
    const QStringList lines = debuglog::events(name);
    return lines.isEmpty() ? QString() : lines.last();
  }
  // Clicks where the newest line of `event` puts a control (or a row), again while a busy machine
  // lets the click go by, until `done` holds.
  bool clickUntil(const QString& event, const std::function<QPoint(const QString&)>& where,
                  const std::function<bool()>& done) {
    return testenv::waitUntil(
        [&] {
          const QPoint at = where(newest(event));
          if (at.x() >= 0) desktop_.click(at.x(), at.y());
          return testenv::waitUntil(done, std::chrono::seconds(8));
        },
        kCaptureDeadline);
  }
  QPoint trayIcon() const { return overlaytest::trayIconCentre(desktop_, kCaptureDeadline); }
  // The fake agent's files for the session started in the card's folder, once it started.
  QString agentFiles() const {
    QString found;
    testenv::waitUntil(
        [&] {
          const QDir records(QDir::homePath() + QStringLiteral("/.fake-claude"));
          for (const QString& name : records.entryList({QStringLiteral("*.json")}, QDir::Files))
            if (QJsonDocument::fromJson(testenv::readFile(records.filePath(name))).object().value("cwd").toString() ==
                folder_)
              found = records.filePath(name.chopped(5));
          return !found.isEmpty();
        },
        kCaptureDeadline);
    return found;
  }
  // The centre of the fleet monitor's first row in a fleet_rows line; (-1, -1) without one.
  static QPoint firstRow(const QString& line) {
    const QRect row = debuglog::rect(debuglog::field(line, QStringLiteral("card0")));
    return row.isNull() ? QPoint(-1, -1) : row.center();
  }

  // Tray → cockpit → the centre's agent button, which starts an agent card in the restored card's
  // folder and shows it in full view; false when a step did not come.
  bool startCockpitAgent() {
    startApp();
    if (!testenv::waitUntil([] { return !debuglog::events(QStringLiteral("container_ready")).isEmpty(); },
                            kCaptureDeadline))
      return false;
    const QPoint icon = trayIcon();
    if (icon.x() < 0) return false;
    if (!clickUntil(QStringLiteral("menu_shown"), [&](const QString&) { return icon; },
                    [] { return !debuglog::events(QStringLiteral("menu_shown")).isEmpty(); }))
      return false;
    if (!clickUntil(QStringLiteral("menu_shown"),
                    [](const QString& line) { return debuglog::point(debuglog::field(line, QStringLiteral("cockpitButton"))); },
                    [&] { return !desktop_.findWindow(QStringLiteral("Cockpit"), 2000).isEmpty(); }))
      return false;
    cockpit_ = desktop_.findWindow(QStringLiteral("Cockpit"));
    // The centre's agent button starts an agent card in the restored card's folder.
    if (!clickUntil(QStringLiteral("workbench_centre"),
                    [](const QString& line) { return debuglog::point(debuglog::field(line, QStringLiteral("startAgentHere"))); },
                    [] { return QDir(QDir::homePath() + QStringLiteral("/.fake-claude")).exists(); }))
      return false;
    agent_ = agentFiles();
    return !agent_.isEmpty();
  }

  // Tray → cockpit, an agent card started from the centre's button, then floated from its fleet
  // monitor row (the pointer resting on the monitor's spine opens its body). Returns the float's
  // window.
  QString floatCardA() {
    if (!startCockpitAgent()) return {};
    const std::optional<QRect> spine = contentsOf(desktop_.findWindow(QStringLiteral("Fleet Monitor")));
    if (!spine) return {};
    const bool floated = testenv::waitUntil(
        [&] {
          desktop_.run(QStringLiteral("xdotool"), {"mousemove", QString::number(spine->center().x()),
                                                   QString::number(spine->center().y())});
          if (!testenv::waitUntil([] { return firstRow(newest(QStringLiteral("fleet_rows"))).x() >= 0; },
                                  std::chrono::seconds(8)))
            return false;
          const QPoint row = firstRow(newest(QStringLiteral("fleet_rows")));
          desktop_.click(row.x(), row.y());
          return !desktop_.findWindow(QStringLiteral("Session Float"), 8000).isEmpty();
        },
        kCaptureDeadline);
    return floated ? desktop_.findWindow(QStringLiteral("Session Float")) : QString();
  }

  // Alt+L (again while a busy machine lets the key go by), then a drag from `from` to `to` over
  // the drag-select panel; the rectangle the app took, or a null one.
  QRect dragSelect(QPoint from, QPoint to) {
    const auto finished = [] { return debuglog::events(QStringLiteral("drag_select_finished")).size(); };
    const qsizetype before = finished();
    QRect taken;
    testenv::waitUntil(
        [&] {
          const qsizetype shown = debuglog::events(QStringLiteral("drag_select_shown")).size();
          desktop_.run(QStringLiteral("xdotool"), {"key", "alt+l"});
          if (!testenv::waitUntil([&] { return debuglog::events(QStringLiteral("drag_select_shown")).size() > shown; },
                                  std::chrono::seconds(5)))
            return false;
          if (desktop_.findWindow(QStringLiteral("Ambrel Drag Select"), 20000).isEmpty()) return false;
          const auto move = [&](QPoint at) {
            desktop_.run(QStringLiteral("xdotool"), {"mousemove", "--sync", QString::number(at.x()), QString::number(at.y())});
          };
          move(from);
          desktop_.run(QStringLiteral("xdotool"), {"mousedown", "1"});
          for (int step = 1; step <= 8; ++step) move(from + (to - from) * step / 8);
          desktop_.run(QStringLiteral("xdotool"), {"mouseup", "1"});
          if (!testenv::waitUntil([&] { return finished() > before; }, std::chrono::seconds(10))) {
            desktop_.run(QStringLiteral("xdotool"), {"key", "Escape"});
            return false;
          }
          taken = debuglog::rect(debuglog::field(newest(QStringLiteral("drag_select_finished")), QStringLiteral("rect")));
          return true;
        },
        kCaptureDeadline);
    return taken;
  }
  // The newest float_region_captured line after the first `seen`, waiting for it.
  static QString capturedAfter(qsizetype seen) {
    return debuglog::nextEvent(QStringLiteral("float_region_captured"), seen, [](const QString&) { return true; },
                               kCaptureDeadline);
  }
  // Where a window's contents lie on the screen, its frame (a window manager's title bar) left
  // out: xwininfo's absolute corner and size.
  std::optional<QRect> contentsOf(const QString& window) const {
    int x = -1, y = -1, width = 0, height = 0;
    for (const QString& line : desktop_.run(QStringLiteral("xwininfo"), {"-id", window}).split(QLatin1Char('\n'))) {
      const QString value = line.section(QLatin1Char(':'), 1).trimmed();
      if (line.contains(QStringLiteral("Absolute upper-left X"))) x = value.toInt();
      else if (line.contains(QStringLiteral("Absolute upper-left Y"))) y = value.toInt();
      else if (line.trimmed().startsWith(QStringLiteral("Width:"))) width = value.toInt();
      else if (line.trimmed().startsWith(QStringLiteral("Height:"))) height = value.toInt();
    }
    if (x < 0 || y < 0 || width <= 0 || height <= 0) return std::nullopt;
    return QRect(x, y, width, height);
  }
  // A window of another program showing `text` in large black letters on white, no cursor.
  QString placeTextWindow(const QString& title, const QString& text, const QPoint& at) {
    desktop_.launch(QStringLiteral("xterm"),
                    {"-T", title, "-geometry", QStringLiteral("14x4+%1+%2").arg(at.x()).arg(at.y()), "-fa", "DejaVu Sans Mono",
                     "-fs", "26", "-bg", "white", "-fg", "black", "-cr", "white", "+sb", "-e", "sh", "-c",
                     QStringLiteral("printf '\\033[?25l%1'; exec sleep 600").arg(text)});
    return desktop_.findWindow(title);
  }

  DesktopSession desktop_;
  overlaytest::AppProcess app_;
  QString folder_;
  QString cockpit_;
  QString agent_;
};

// Across the fleet monitor's spine, the float and the cockpit window: the spine is out of the
// picture (the root's colour shows where it lay), the float and the cockpit are in it as shown.
TEST_F(FloatCaptureDesktop, ARegionsPictureKeepsTheCockpitAndTheFloatAndNoOtherWindowOfTheApp) {
  const QString floatWindow = floatCardA();
  ASSERT_FALSE(floatWindow.isEmpty()) << desktop_.describe().toStdString() << debuglog::text().toStdString();
  const QString monitor = desktop_.findWindow(QStringLiteral("Fleet Monitor"));
  // The pointer leaves the monitor: its body closes, the spine alone stays.
  desktop_.run(QStringLiteral("xdotool"), {"mousemove", "900", "650"});
  std::optional<QRect> spine;
  ASSERT_TRUE(testenv::waitUntil([&] {
    spine = contentsOf(monitor);
    return spine && spine->width() < 60 && newest(QStringLiteral("fleet_rows")).contains(QStringLiteral("rows=\"0\""));
  }, kCaptureDeadline)) << (spine ? spine->width() : -1);
  // What the screen shows once the float has drawn itself where it docks beside the closed spine:
  // across the screen at the height of the region taken below.
  const QImage shown = desktop_.stillScreenshot(QRect(0, spine->top(), desktop_.width(), 40), kCaptureDeadline);
  const std::optional<QRect> panel = contentsOf(floatWindow);
  const std::optional<QRect> cockpit = contentsOf(cockpit_);
  ASSERT_TRUE(panel && cockpit);
  ASSERT_GT(panel->left(), spine->right()) << "the float docks beside the spine";
  ASSERT_TRUE(near(shown.pixelColor(spine->left() - 4, spine->center().y()), kRootColour))
      << "the root shows left of the spine";

  // From inside the spine, across the float, into the cockpit beyond it.
  const QPoint from(spine->left() + 2, spine->top() + 2);
  const QPoint to(panel->right() + 60, spine->top() + 32);
  const qsizetype seen = debuglog::events(QStringLiteral("float_region_captured")).size();
  const QRect region = dragSelect(from, to);
  ASSERT_FALSE(region.isNull()) << debuglog::text().toStdString();
  const QString captured = capturedAfter(seen);
  ASSERT_FALSE(captured.isEmpty()) << debuglog::text().toStdString();
  const QStringList samples = debuglog::field(captured, QStringLiteral("samples")).split(QLatin1Char(','));
  ASSERT_EQ(debuglog::field(captured, QStringLiteral("grid")), QStringLiteral("16x4"));
  ASSERT_EQ(samples.size(), 64);
  EXPECT_EQ(debuglog::field(captured, QStringLiteral("size")), QStringLiteral("%1x%2").arg(region.width()).arg(region.height()));

  int inSpine = 0, inFloat = 0, inCockpit = 0;
  for (int row = 0; row < 4; ++row)
    for (int column = 0; column < 16; ++column) {
      const QPoint at(region.x() + int((column + 0.5) * region.width() / 16), region.y() + int((row + 0.5) * region.height() / 4));
      const QColor seenThere(QStringLiteral("#") + samples[row * 16 + column]);
      if (spine->contains(at)) {
        ++inSpine;
        EXPECT_TRUE(near(seenThere, kRootColour)) << "the spine was in the picture at " << at.x() << "," << at.y() << ": "
                                                  << samples[row * 16 + column].toStdString();
        continue;
      }
      if (panel->contains(at)) ++inFloat;
      else if (cockpit->contains(at)) ++inCockpit;
      EXPECT_TRUE(near(seenThere, shown.pixelColor(at)))
          << "at " << at.x() << "," << at.y() << " the picture has " << samples[row * 16 + column].toStdString()
          << ", the screen showed " << shown.pixelColor(at).name().toStdString();
    }
  EXPECT_GT(inSpine, 0);
  EXPECT_GT(inFloat, 0);
  EXPECT_GT(inCockpit, 0);
}

// Over a window of another program: its words are typed into the floated card's agent, without a
// carriage return; over a part of it without words nothing is typed, and the float takes the
// keyboard from that window.
TEST_F(FloatCaptureDesktop, ARegionsTextIsTypedIntoTheFloatAndABlankOneOnlyFocusesIt) {
  const QString floatWindow = floatCardA();
  ASSERT_FALSE(floatWindow.isEmpty()) << desktop_.describe().toStdString() << debuglog::text().toStdString();
  ASSERT_FALSE(agent_.isEmpty());
  const QString words = placeTextWindow(QStringLiteral("zebra-words"), QStringLiteral("ZEBRA 4711"), {700, 420});
  ASSERT_FALSE(words.isEmpty()) << desktop_.describe().toStdString();
  std::optional<QRect> page;
  ASSERT_TRUE(testenv::waitUntil([&] { return (page = contentsOf(words)) && page->width() > 100; }, kCaptureDeadline));
  const QString input = agent_ + QStringLiteral(".input");
  const QByteArray typedBefore = testenv::readFile(input);

  // The first line holds the words: the region is that line, a little around it.
  const int line = page->height() / 4;
  const QRect region = dragSelect(page->topLeft() + QPoint(2, 2), QPoint(page->right() - 2, page->top() + line + 4));
  ASSERT_FALSE(region.isNull()) << debuglog::text().toStdString();
  QByteArray typed;
  ASSERT_TRUE(testenv::waitUntil([&] { return (typed = testenv::readFile(input)).contains("ZEBRA 4711"); }, kCaptureDeadline))
      << typed.toStdString() << debuglog::text().toStdString();
  EXPECT_EQ(typed, typedBefore + "ZEBRA 4711") << "the words alone, unsent";
  // The capture took the cockpit off the screen for a moment; it came back below the words again.
  const QStringList stacking = desktop_.run(QStringLiteral("xprop"), {"-root", "_NET_CLIENT_LIST_STACKING"})
                                   .section(QLatin1Char('#'), 1)
                                   .split(QLatin1Char(','), Qt::SkipEmptyParts);
  qsizetype wordsAt = -1, cockpitAt = -1;
  for (qsizetype i = 0; i < stacking.size(); ++i) {
    const qulonglong id = stacking[i].trimmed().toULongLong(nullptr, 16);
    if (id == words.toULongLong()) wordsAt = i;
    if (id == cockpit_.toULongLong()) cockpitAt = i;
  }
  EXPECT_GT(wordsAt, cockpitAt) << "bottom to top: " << stacking.join(u',').toStdString();

  // The keyboard goes back to the words' window; then a region of its empty lines.
  const auto focused = [&](const QString& window) { return desktop_.focusedWindow() == window; };
  ASSERT_TRUE(testenv::waitUntil([&] {
    desktop_.run(QStringLiteral("xdotool"), {"windowactivate", "--sync", words});
    return testenv::waitUntil([&] { return focused(words); }, std::chrono::seconds(5));
  }, kCaptureDeadline)) << desktop_.focusedWindow().toStdString();
  const qsizetype seen = debuglog::events(QStringLiteral("float_region_captured")).size();
  const QRect blank = dragSelect(QPoint(page->left() + 4, page->top() + 2 * line + 4), page->bottomRight() - QPoint(4, 4));
  ASSERT_FALSE(blank.isNull()) << debuglog::text().toStdString();
  ASSERT_FALSE(capturedAfter(seen).isEmpty()) << debuglog::text().toStdString();
  EXPECT_TRUE(testenv::waitUntil([&] { return focused(floatWindow); }, kCaptureDeadline))
      << "focused: " << desktop_.focusedWindow().toStdString() << ", the float: " << floatWindow.toStdString();
  EXPECT_EQ(testenv::readFile(input), typed) << "nothing more was typed";
}

// The agent card's drawer terminal prints a word, the user selects it with the mouse, another
// program then owns the PRIMARY selection: Alt+K types the drawer's selection into the card,
// unsent, and never asks that program.
TEST_F(FloatCaptureDesktop, AltKPastesADrawerTerminalsSelectionIntoItsCardWithoutAskingTheOwner) {
  ASSERT_TRUE(startCockpitAgent()) << desktop_.describe().toStdString() << debuglog::text().toStdString();
  const auto drawerTerminal = [] {
    return debuglog::rect(debuglog::field(newest(QStringLiteral("terminal_drawer")), QStringLiteral("terminal")));
  };
  ASSERT_TRUE(clickUntil(QStringLiteral("terminal_drawer_strip"),
                         [](const QString& line) { return debuglog::point(debuglog::field(line, QStringLiteral("at"))); },
                         [&] { return !drawerTerminal().isNull(); }))
      << debuglog::text().toStdString();
  const QRect terminal = drawerTerminal();
  desktop_.click(terminal.center().x(), terminal.center().y());
  // The word alone on the screen's first line.
  desktop_.run(QStringLiteral("xdotool"), {"type", "--delay", "30", "printf '\\033[2J\\033[HCHILD-%s\\n' $((7000+788))"});
  desktop_.run(QStringLiteral("xdotool"), {"key", "Return"});
  const auto primary = [&] { return desktop_.output(QStringLiteral("xclip"), {"-o", "-selection", "primary"}); };
  ASSERT_TRUE(testenv::waitUntil([&] {
    const int row = terminal.top() + 7;
    desktop_.run(QStringLiteral("xdotool"), {"mousemove", "--sync", QString::number(terminal.left() + 1), QString::number(row), "mousedown", "1"});
    for (int step = 1; step <= 6; ++step)
      desktop_.run(QStringLiteral("xdotool"), {"mousemove", "--sync", QString::number(terminal.left() + 1 + 20 * step), QString::number(row)});
    desktop_.run(QStringLiteral("xdotool"), {"mouseup", "1"});
    return testenv::waitUntil([&] { return primary().trimmed() == "CHILD-7788"; }, std::chrono::seconds(5));
  }, kCaptureDeadline)) << primary().toStdString();

  // Another program takes the PRIMARY selection and answers two requests: the one that checks it
  // owns the selection, and one more; still running at the end means the app asked it nothing.
  QProcess* owner = desktop_.launch(QStringLiteral("xclip"), {"-quiet", "-loops", "2", "-selection", "primary", "-i"});
  owner->write("OWNER-TEXT\n");
  owner->closeWriteChannel();
  ASSERT_TRUE(testenv::waitUntil([&] { return primary() == "OWNER-TEXT\n"; }, kCaptureDeadline));
  const QString input = agent_ + QStringLiteral(".input");
  const QByteArray before = testenv::readFile(input);
  // Given again only while the key has not reached the app (nothing typed, the owner not asked).
  const auto typed = [&] { return testenv::readFile(input).contains("CHILD-7788"); };
  for (int attempt = 0; attempt < 6 && !typed() && owner->state() == QProcess::Running; ++attempt) {
    desktop_.run(QStringLiteral("xdotool"), {"key", "alt+k"});
    testenv::waitUntil([&] { return typed() || owner->state() != QProcess::Running; }, std::chrono::seconds(5));
  }
  EXPECT_TRUE(testenv::waitUntil(typed, kCaptureDeadline)) << testenv::readFile(input).toStdString();
  EXPECT_EQ(testenv::readFile(input), before + "CHILD-7788") << "the selection alone, unsent";
  EXPECT_EQ(owner->state(), QProcess::Running) << "the PRIMARY owner was asked";
}

}  // namespace

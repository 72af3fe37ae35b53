#include <gtest/gtest.h>

#include <QBuffer>
#include <QImage>
#include <QProcess>
#include <QStandardPaths>
#include <QSettings>
#include <QTemporaryDir>
#include <QTest>
#include <chrono>

#include "actuation/accessibility_permission.h"
#include "actuation/actuation.h"
#include "actuation/global_hot_keys.h"
#include "platform/input/hot_key_modifiers.h"
#include "actuation/selection_grabber.h"
#include "platform/input/selection_reply_reader.h"
#include "screen/view/pointer_controller.h"
#include "platform/x11/x11_key_input_layer.h"
#include "scripted_primary_owner.h"
#include "support/desktop_session.h"
#include "support/test_env.h"

#include <X11/Xlib.h>

namespace {

// The X11 layer's hot keys, synthetic input and PRIMARY read on a private desktop, with a focused
// client that records the keys that reach it.
class ActuationDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    layer = std::make_unique<X11KeyInputLayer>(desktop.display());
    ASSERT_TRUE(layer->start());
    keys.setLayer(layer.get());
    Actuation::setLayer(layer.get());
  }
  void TearDown() override {
    Actuation::setLayer(nullptr);
  }

  QProcess* openRecorder(const QString& title) {
    QProcess* recorder = desktop.launch(testenv::binary(QStringLiteral("key_recorder")), {title});
    const QString window = desktop.findWindow(title);
    EXPECT_FALSE(window.isEmpty()) << desktop.describe().toStdString();
    desktop.run("xdotool", {"windowactivate", "--sync", window});
    return recorder;
  }
  // The hot keys are taken asynchronously: nothing waits for the main thread while xdotool types.
  void type(const QStringList& arguments) { desktop.run("xdotool", arguments, 15000); }
  static QString pressed(QProcess* recorder) {
    QString text;
    for (const QByteArray& line : recorder->readAllStandardOutput().split('\n'))
      if (line.startsWith("press ")) text += QString::fromUtf8(line.split(' ').value(1));
    return text;
  }
  // What the recorder got before a "z" typed now: the server hands it its keys in order, so
  // whatever the chords typed earlier sent it has arrived once the "z" has.
  QString pressedBeforeMarker(QProcess* recorder) {
    type({"key", "z"});
    QString text;
    EXPECT_TRUE(testenv::waitUntil([&] { return (text += pressed(recorder)).contains(QLatin1Char('z')); },
                                   testenv::kSlowWait));
    return text.left(text.indexOf(QLatin1Char('z')));
  }
  // Makes xclip own `selection` with these bytes until the session ends, waiting until it does.
  void own(const QString& selection, const QByteArray& bytes, const QString& target = QStringLiteral("UTF8_STRING")) {
    const unsigned long before = owner(selection);
    QProcess* xclip = desktop.launch("xclip", {"-quiet", "-selection", selection, "-t", target, "-i"});
    xclip->write(bytes);
    xclip->closeWriteChannel();
    EXPECT_TRUE(testenv::waitUntil([&] { return owner(selection) != before && owner(selection) != None; }))
        << "xclip did not take " << selection.toStdString();
  }
  // xclip names the selections in lower case.
  unsigned long owner(const QString& selection) const { return desktop.selectionOwner(selection.toUpper()); }
  SelectionGrabber::Result grab() {
    std::optional<SelectionGrabber::Result> result;
    SelectionGrabber::grab([&](SelectionGrabber::Result r) { result = r; });
    EXPECT_TRUE(testenv::waitUntil([&] { return result.has_value(); }, std::chrono::seconds(5)));
    return result.value_or(SelectionGrabber::Failure::notTrusted);
  }

  overlaytest::DesktopSession desktop;
  std::unique_ptr<X11KeyInputLayer> layer;
  GlobalHotKeys keys;
};

}  // namespace

TEST_F(ActuationDesktopTest, AltLRunsItsActionAndTheFocusedClientGetsNothing) {
  QProcess* recorder = openRecorder(QStringLiteral("key recorder"));
  int fired = 0;
  // The grab is taken asynchronously: until it is in place a chord reaches the focused client, so
  // the chord is typed until the action runs once, and what the client got meanwhile is dropped.
  const auto typeUntilFired = [&](const QStringList& chord, int target) {
    for (int tries = 0; tries < 40 && fired < target; ++tries) {
      type(chord);
      testenv::waitUntil([&] { return fired >= target; }, std::chrono::seconds(2));
    }
    return fired == target;
  };
  ASSERT_TRUE(keys.registerKey(1, 37, HotKeyModifiers::option, [&] { ++fired; }));
  ASSERT_TRUE(typeUntilFired({"key", "alt+l"}, 1)) << fired;
  pressedBeforeMarker(recorder);
  type({"keydown", "alt+l", "sleep", "1", "keyup", "alt+l"});
  EXPECT_TRUE(testenv::waitUntil([&] { return fired >= 2; }, std::chrono::seconds(20)));
  type({"key", "l"});
  QString got = pressedBeforeMarker(recorder);  // with anything a leaked chord sent before it
  EXPECT_TRUE(got.contains(QLatin1Char('l')));
  EXPECT_EQ(got.remove('-'), QStringLiteral("l")) << "only the plain key reaches the client";
  EXPECT_EQ(fired, 2) << "a held key fires once";

  // Re-registered with Command (Ctrl+Shift) and Option: Alt+L is given back.
  ASSERT_TRUE(keys.registerKey(1, 37, HotKeyModifiers::ctrlShift | HotKeyModifiers::option, [&] { fired += 10; }));
  ASSERT_TRUE(typeUntilFired({"key", "ctrl+shift+alt+l"}, 12)) << fired;
  type({"key", "alt+l"});
  EXPECT_TRUE(testenv::waitUntil([&] { return pressed(recorder).contains(QLatin1Char('l')); }, std::chrono::seconds(20)))
      << "Alt+L reaches the client again";
  EXPECT_EQ(fired, 12);
}

TEST_F(ActuationDesktopTest, AKeyAnotherClientHoldsIsRefused) {
  X11KeyInputLayer other(desktop.display());
  ASSERT_TRUE(other.start());
  ASSERT_EQ(other.grabHotKey(1, 37, HotKeyModifiers::option), 0);
  EXPECT_EQ(layer->grabHotKey(1, 37, HotKeyModifiers::option), 10) << "BadAccess";
  EXPECT_FALSE(keys.registerKey(1, 37, HotKeyModifiers::option, [] {}));
  EXPECT_TRUE(keys.registerKey(2, 40, HotKeyModifiers::option, [] {}));
}

TEST_F(ActuationDesktopTest, SelectionGrabReadsPrimaryAndLeavesTheClipboardAlone) {
  // The clipboard holds one item in two forms, text and a picture, served on request by its owner.
  QImage picture(7, 5, QImage::Format_RGB32);
  picture.fill(QColor(200, 30, 90));
  picture.setPixelColor(3, 2, Qt::white);
  QByteArray png;
  QBuffer buffer(&png);
  ASSERT_TRUE(buffer.open(QIODevice::WriteOnly) && picture.save(&buffer, "PNG"));
  QTemporaryDir folder;
  const QString pngPath = folder.filePath(QStringLiteral("picture.png"));
  ASSERT_TRUE(testenv::writeFile(pngPath, png));
  QProcess* owner = desktop.launch(testenv::binary(QStringLiteral("clipboard_owner")), {QStringLiteral("clipboard text"), pngPath});
  QByteArray said;
  ASSERT_TRUE(testenv::waitUntil([&] { return (said += owner->readAllStandardOutput()).contains("owned"); },
                                 testenv::kSlowWait));
  auto clipboard = [&](const QString& target) {
    return desktop.output("xclip", {"-o", "-selection", "clipboard", "-t", target});
  };
  const QStringList forms = {QStringLiteral("TARGETS"), QStringLiteral("UTF8_STRING"), QStringLiteral("image/png")};
  QList<QByteArray> before;
  for (const QString& form : forms) before << clipboard(form);
  ASSERT_TRUE(before[0].contains("image/png")) << before[0].toStdString();
  ASSERT_EQ(before[1], QByteArray("clipboard text"));
  ASSERT_EQ(before[2], png);

  own(QStringLiteral("primary"), "  hello world\n");
  EXPECT_EQ(std::get<QString>(grab()), QStringLiteral("hello world"));
  own(QStringLiteral("primary"), " \n\t ");
  EXPECT_EQ(std::get<SelectionGrabber::Failure>(grab()), SelectionGrabber::Failure::nothingCopied);
  own(QStringLiteral("primary"), QByteArray(5 << 20, 'x'));
  EXPECT_EQ(std::get<SelectionGrabber::Failure>(grab()), SelectionGrabber::Failure::nothingCopied);
  own(QStringLiteral("primary"), "caf\xe9", QStringLiteral("STRING"));
  EXPECT_EQ(std::get<QString>(grab()), QStringLiteral("café")) << "Latin-1 when no UTF-8 form is offered";

  for (qsizetype i = 0; i < forms.size(); ++i)
    EXPECT_EQ(clipboard(forms[i]), before[i]) << forms[i].toStdString() << " after the grabs";
  said += owner->readAllStandardOutput();
  EXPECT_FALSE(said.contains("lost")) << "the clipboard's owner kept it";
}

// A transfer the reader gave up on leaves its owner waiting to send more; whatever it still writes
// must not become the next grab's text, even when it lands after the next owner's answer.
TEST_F(ActuationDesktopTest, AnAbandonedTransferCannotWriteIntoTheNextGrab) {
  struct Abandoned {
    const char* why;
    long sizeHint;
    qsizetype firstChunk;  // 0: the owner sends nothing more in time
  };
  const qsizetype cap = SelectionReplyReader::cap;
  for (const Abandoned& way : {Abandoned{"announced over the cap", 2 * cap, 0},
                               Abandoned{"a chunk over the cap", 100, cap + 10}, Abandoned{"too slow", 100, 0}}) {
    SCOPED_TRACE(way.why);
    ScriptedPrimaryOwner owner(desktop.display());
    ASSERT_TRUE(owner.ownsPrimary());
    std::optional<SelectionGrabber::Result> first;
    SelectionGrabber::grab([&](SelectionGrabber::Result r) { first = r; });
    const std::optional<XSelectionRequestEvent> abandoned = owner.nextRequest();
    ASSERT_TRUE(abandoned);
    owner.startIncremental(*abandoned, way.sizeHint);
    ASSERT_TRUE(owner.waitForDeletion(*abandoned)) << "the reader took the header";
    if (way.firstChunk) owner.write(*abandoned, QByteArray(way.firstChunk, 'x'));
    ASSERT_TRUE(testenv::waitUntil([&] { return first.has_value(); }));
    EXPECT_EQ(std::get<SelectionGrabber::Failure>(*first), SelectionGrabber::Failure::nothingCopied);

    std::optional<SelectionGrabber::Result> second;
    SelectionGrabber::grab([&](SelectionGrabber::Result r) { second = r; });
    const std::optional<XSelectionRequestEvent> next = owner.nextRequest();
    ASSERT_TRUE(next);
    owner.write(*next, "fresh text");
    owner.write(*abandoned, "stale chunk");
    owner.notify(*next);
    ASSERT_TRUE(testenv::waitUntil([&] { return second.has_value(); }));
    ASSERT_TRUE(std::holds_alternative<QString>(*second)) << "nothing read";
    EXPECT_EQ(std::get<QString>(*second).toStdString(), "fresh text");
  }
}

TEST_F(ActuationDesktopTest, ClicksWarpAndPressWhereAsked) {
  ASSERT_TRUE(Actuation::isTrusted());
  Actuation::leftClick(QPointF(321, 123));
  EXPECT_TRUE(testenv::waitUntil([&] {
    return desktop.run("xdotool", {"getmouselocation"}).startsWith(QStringLiteral("x:321 y:123"));
  }));
}

TEST_F(ActuationDesktopTest, AppSwitchChordChangesTheActiveWindow) {
  openRecorder(QStringLiteral("first window"));
  openRecorder(QStringLiteral("second window"));
  // On a machine starved of processor time the window manager can miss a chord whose keys all
  // arrive at once; a person then gives the chord again, as this does every 5 s. A chord that
  // never switches still fails.
  const auto switchesFrom = [&](const QString& active, bool previous) {
    auto sent = std::chrono::steady_clock::now();
    Actuation::appSwitch(previous);
    return testenv::waitUntil([&] {
      if (desktop.run("xdotool", {"getactivewindow"}) != active) return true;
      if (std::chrono::steady_clock::now() - sent > std::chrono::seconds(5)) {
        Actuation::appSwitch(previous);
        sent = std::chrono::steady_clock::now();
      }
      return false;
    }, testenv::kSlowWait);
  };
  EXPECT_TRUE(switchesFrom(desktop.run("xdotool", {"getactivewindow"}), false));
  // The window manager is not left cycling: a second chord moves on again.
  EXPECT_TRUE(switchesFrom(desktop.run("xdotool", {"getactivewindow"}), true));
}

TEST_F(ActuationDesktopTest, PromptRecordsTheRequestAndAnswersTheTrustQuery) {
  EXPECT_TRUE(AccessibilityPermission::prompt());
  QSettings settings;
  settings.sync();
  EXPECT_TRUE(settings.value(AccessibilityPermission::kPromptShownKey).toBool());
}

TEST_F(ActuationDesktopTest, CursorModeMovesTheRealPointerWithTheHand) {
  PointerController pointer;
  double now = 10;
  pointer.clock = [&] { return now; };
  pointer.startCursor();
  ASSERT_EQ(pointer.mode(), PointerMode::cursor);
  const QPointF start = pointer.target();
  for (const QPointF& hand : {QPointF(0.5, 0.5), QPointF(0.45, 0.55), QPointF(0.4, 0.6)}) {
    now += 0.05;
    pointer.update(hand, true, false, false);
  }
  EXPECT_NE(pointer.target(), start);
  const QPoint expected = Actuation::rootPixel(pointer.target());
  const QString location = QStringLiteral("x:%1 y:%2").arg(expected.x()).arg(expected.y());
  EXPECT_TRUE(testenv::waitUntil([&] { return desktop.run("xdotool", {"getmouselocation"}).startsWith(location); }))
      << desktop.run("xdotool", {"getmouselocation"}).toStdString() << " vs " << location.toStdString();
  pointer.stop();
}

TEST(ActuationWithoutXTestTest, ADisplayWithoutSyntheticInputIsNotTrusted) {
  if (QStandardPaths::findExecutable(QStringLiteral("Xvfb")).isEmpty()) GTEST_SKIP() << "Xvfb is not installed";
  QProcess xvfb;
  xvfb.start("Xvfb", {"-displayfd", "1", "-extension", "XTEST", "-nolisten", "tcp", "-noreset"});
  ASSERT_TRUE(xvfb.waitForStarted(5000));
  ASSERT_TRUE(testenv::waitUntil([&] { return xvfb.canReadLine(); }, std::chrono::seconds(15)));
  const QString display = QLatin1Char(':') + QString::fromUtf8(xvfb.readLine()).trimmed();
  {
    X11KeyInputLayer layer(display);
    EXPECT_FALSE(layer.inputTrusted());
    Actuation::setLayer(&layer);
    EXPECT_FALSE(AccessibilityPermission::prompt());
    EXPECT_TRUE(QSettings().value(AccessibilityPermission::kPromptShownKey).toBool()) << "asked all the same";
    std::optional<SelectionGrabber::Result> result;
    SelectionGrabber::grab([&](SelectionGrabber::Result r) { result = r; });
    ASSERT_TRUE(testenv::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(std::get<SelectionGrabber::Failure>(*result), SelectionGrabber::Failure::notTrusted);
    Actuation::setLayer(nullptr);
  }
  xvfb.terminate();
  xvfb.waitForFinished(3000);
}

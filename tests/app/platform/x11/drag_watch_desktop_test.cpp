#include <gtest/gtest.h>

#include <QTest>

#include "actuation/drag_watch.h"
#include "layer_settled.h"
#include "platform/x11/x11_key_input_layer.h"
#include "support/desktop_session.h"
#include "support/test_env.h"

namespace {

// The drag watch on the real layer of a private desktop, with a client that drags a text.
class DragWatchDesktopTest : public ::testing::Test {
 protected:
  void SetUp() override {
    const QString why = desktop.start();
    if (!why.isEmpty()) GTEST_SKIP() << why.toStdString();
    desktop.launch(testenv::binary(QStringLiteral("drag_source")), {});
    window = desktop.findWindow(QStringLiteral("drag source"));
    ASSERT_FALSE(window.isEmpty());
    area = desktop.geometry(window).value_or(QRect());
    ASSERT_FALSE(area.isEmpty());
    layer = std::make_unique<X11KeyInputLayer>(desktop.display());
    ASSERT_TRUE(layer->start());
    // The test's own windows are offscreen: the source's left half stands for one of ours.
    watch.isOwnWindowAt = [this](QPoint at) { return ownHalf && at.x() < area.center().x(); };
    watch.onOptionDrag = [this] { ++fired; };
    watch.start(layer.get());
    // Counts the button events the watch was handed, before it handles them.
    layer->onPointerEvent = [this, handle = layer->onPointerEvent](const PointerButtonEvent& event) {
      if (event.type == PointerButtonEvent::Type::press) ++presses;
      if (event.type == PointerButtonEvent::Type::release) ++releases;
      handle(event);
    };
    ASSERT_TRUE(layerSettled(*layer)) << "the watch is on once the layer has done what it was asked";
  }
  void run(const QStringList& arguments) { desktop.run("xdotool", arguments); }
  // Waits until the watch was handed this many presses and releases in all; the layer hands on
  // the server's events in order, so every drag step before them has been handled too.
  bool handed(int pressCount, int releaseCount) {
    return testenv::waitUntil([&] { return presses >= pressCount && releases >= releaseCount; }, testenv::kSlowWait);
  }
  QString x(int dx) const { return QString::number(area.center().x() + dx); }
  QString y() const { return QString::number(area.center().y()); }

  overlaytest::DesktopSession desktop;
  QString window;
  QRect area;
  std::unique_ptr<X11KeyInputLayer> layer;
  DragWatch watch;
  bool ownHalf = false;
  int fired = 0;
  int presses = 0;
  int releases = 0;
};

}  // namespace

TEST_F(DragWatchDesktopTest, DraggedContentWithAltFiresOncePerPress) {
  run({"mousemove", x(40), y(), "mousedown", "1"});
  ASSERT_TRUE(handed(1, 0));
  run({"mousemove", x(60), y(), "sleep", "0.3", "mousemove", x(80), y()});
  // The source starts its drag when it reads the moves: the drag-and-drop selection changes owner.
  EXPECT_TRUE(testenv::waitUntil([&] { return watch.state().hasPayload; }, testenv::kSlowWait));
  EXPECT_EQ(fired, 0) << "no Alt yet";
  run({"keydown", "alt", "mousemove", x(100), y(), "sleep", "0.2", "mousemove", x(110), y()});
  EXPECT_TRUE(testenv::waitUntil([&] { return fired >= 1; }, testenv::kSlowWait));
  EXPECT_EQ(fired, 1);
  run({"mousemove", x(120), y(), "mouseup", "1", "keyup", "alt"});
  ASSERT_TRUE(handed(1, 1));
  EXPECT_EQ(fired, 1);
}

TEST_F(DragWatchDesktopTest, AltDraggingAWindowNeverFires) {
  run({"mousemove", x(0), y(), "keydown", "alt", "mousedown", "1"});
  run({"mousemove", x(60), y(), "sleep", "0.2", "mousemove", x(120), y(), "mouseup", "1", "keyup", "alt"});
  ASSERT_TRUE(handed(1, 1));
  EXPECT_EQ(fired, 0);
  std::optional<QRect> moved;
  testenv::waitUntil([&] {
    moved = desktop.geometry(window);
    return moved && moved->topLeft() != area.topLeft();
  });
  ASSERT_TRUE(moved);
  EXPECT_NE(moved->topLeft(), area.topLeft()) << "the window manager moved the window";
}

TEST_F(DragWatchDesktopTest, ADragStartedInOurOwnWindowIsNotWatched) {
  ownHalf = true;
  run({"mousemove", x(-40), y(), "mousedown", "1"});
  run({"keydown", "alt", "mousemove", x(-20), y(), "sleep", "0.3", "mousemove", x(20), y()});
  run({"mousemove", x(40), y(), "mouseup", "1", "keyup", "alt"});
  ASSERT_TRUE(handed(1, 1));
  EXPECT_EQ(fired, 0);
}

#include <gtest/gtest.h>

#include <QSettings>
#include <QTest>

#include "actuation/drag_watch.h"
#include "actuation/global_hot_keys.h"
#include "platform/input/hot_key_modifiers.h"
#include "actuation/selection_grabber.h"
#include "platform/input/selection_reply_reader.h"
#include "actuation/actuation.h"
#include "support/fake_actuation_layer.h"
#include "support/test_env.h"

namespace {

using ButtonType = PointerButtonEvent::Type;

PointerButtonEvent pointerEvent(ButtonType type, bool alt, int changes) {
  PointerButtonEvent event;
  event.type = type;
  event.optionDown = alt;
  event.dragOwnerChanges = changes;
  return event;
}

}  // namespace

TEST(SelectionReplyReaderTest, AssemblesDecodesAndCaps) {
  SelectionReplyReader reader;
  reader.begin(SelectionReplyReader::Encoding::utf8);
  EXPECT_EQ(reader.first(false, 8, "  hello world\n", false), SelectionReplyReader::Step::done);
  EXPECT_EQ(reader.text(), QStringLiteral("  hello world\n"));

  reader.begin(SelectionReplyReader::Encoding::latin1);
  EXPECT_EQ(reader.first(false, 8, "caf\xe9", false), SelectionReplyReader::Step::done);
  EXPECT_EQ(reader.text(), QStringLiteral("café"));

  reader.begin(SelectionReplyReader::Encoding::utf8);
  reader.first(false, 8, "ok \xff\xfe end", false);
  EXPECT_EQ(reader.text(), QStringLiteral("ok \uFFFD\uFFFD end")) << "invalid UTF-8 is replaced";

  // An incremental transfer: chunks until an empty one.
  reader.begin(SelectionReplyReader::Encoding::utf8);
  const quint32 hint = 10;
  EXPECT_EQ(reader.first(true, 32, QByteArrayView(reinterpret_cast<const char*>(&hint), 4), false),
            SelectionReplyReader::Step::more);
  EXPECT_EQ(reader.chunk(8, "hello ", false), SelectionReplyReader::Step::more);
  EXPECT_FALSE(reader.text());
  EXPECT_EQ(reader.chunk(8, "world", false), SelectionReplyReader::Step::more);
  EXPECT_EQ(reader.chunk(8, "", false), SelectionReplyReader::Step::done);
  EXPECT_EQ(reader.text(), QStringLiteral("hello world"));

  // Past the cap, in one reply or over chunks, or announced: abandoned.
  reader.begin(SelectionReplyReader::Encoding::utf8);
  EXPECT_EQ(reader.first(false, 8, "x", true), SelectionReplyReader::Step::failed);
  reader.begin(SelectionReplyReader::Encoding::utf8);
  reader.first(true, 32, QByteArrayView(reinterpret_cast<const char*>(&hint), 4), false);
  const QByteArray half(SelectionReplyReader::cap / 2 + 1, 'a');
  EXPECT_EQ(reader.chunk(8, half, false), SelectionReplyReader::Step::more);
  EXPECT_EQ(reader.chunk(8, half, false), SelectionReplyReader::Step::failed);
  EXPECT_EQ(reader.chunk(8, "", false), SelectionReplyReader::Step::failed);
  EXPECT_FALSE(reader.text());
  reader.begin(SelectionReplyReader::Encoding::utf8);
  const quint32 huge = 5u << 20;
  EXPECT_EQ(reader.first(true, 32, QByteArrayView(reinterpret_cast<const char*>(&huge), 4), false),
            SelectionReplyReader::Step::failed);
  // Text comes as 8-bit elements only.
  reader.begin(SelectionReplyReader::Encoding::utf8);
  EXPECT_EQ(reader.first(false, 32, "abcd", false), SelectionReplyReader::Step::failed);
}

TEST(DragWatchTest, FiresOncePerPressWhenNewContentIsDraggedWithAlt) {
  DragWatch watch;
  int fired = 0;
  watch.onOptionDrag = [&] { ++fired; };
  watch.isOwnWindowAt = [](QPoint at) { return at.x() < 0; };
  // A plain drag that changes the drag selection, Alt pressed later: fires at the first Alt drag.
  watch.handle(pointerEvent(ButtonType::press, false, 3));
  watch.handle(pointerEvent(ButtonType::drag, false, 3));
  watch.handle(pointerEvent(ButtonType::drag, false, 4));
  EXPECT_EQ(fired, 0);
  watch.handle(pointerEvent(ButtonType::drag, true, 4));
  watch.handle(pointerEvent(ButtonType::drag, true, 4));
  EXPECT_EQ(fired, 1);
  watch.handle(pointerEvent(ButtonType::release, false, 4));
  // Alt held while dragging something that never changes the selection (a window move): never.
  watch.handle(pointerEvent(ButtonType::press, true, 4));
  for (int i = 0; i < 5; ++i) watch.handle(pointerEvent(ButtonType::drag, true, 4));
  watch.handle(pointerEvent(ButtonType::release, true, 4));
  EXPECT_EQ(fired, 1);
  // A fresh press fires again; a press on one of our windows is not watched.
  watch.handle(pointerEvent(ButtonType::press, true, 4));
  watch.handle(pointerEvent(ButtonType::drag, true, 5));
  EXPECT_EQ(fired, 2);
  PointerButtonEvent own = pointerEvent(ButtonType::press, true, 5);
  own.rootPixel = QPoint(-5, 0);
  watch.handle(own);
  watch.handle(pointerEvent(ButtonType::drag, true, 6));
  EXPECT_EQ(fired, 2);
  // Drags with no press seen do nothing.
  watch.handle(pointerEvent(ButtonType::release, false, 6));
  watch.handle(pointerEvent(ButtonType::drag, true, 7));
  EXPECT_EQ(fired, 2);
}

TEST(GlobalHotKeysTest, RegistrationReplacesRefusesAndQueuedPressesFindTheirId) {
  FakeActuationLayer layer;
  GlobalHotKeys keys;
  keys.setLayer(&layer);
  int first = 0, second = 0;
  EXPECT_TRUE(keys.registerKey(1, 37, HotKeyModifiers::option, [&] { ++first; }));
  EXPECT_TRUE(keys.registerKey(1, 37, HotKeyModifiers::ctrlShift | HotKeyModifiers::option, [&] { ++second; }));
  ASSERT_EQ(layer.grabbed.size(), 1u);
  EXPECT_EQ(layer.grabbed[1].second, HotKeyModifiers::ctrlShift | HotKeyModifiers::option);
  layer.onHotKey(1);
  QTest::qWait(20);
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
  // Unregistered between the press and its queued action: nothing runs.
  layer.onHotKey(1);
  keys.unregisterKey(1);
  keys.unregisterKey(7);  // never registered
  QTest::qWait(20);
  EXPECT_EQ(second, 1);
  layer.refusals[2] = 10;  // BadAccess
  EXPECT_FALSE(keys.registerKey(2, 40, HotKeyModifiers::option, [] {}));
  EXPECT_FALSE(keys.isRegistered(2));
}

TEST(SelectionGrabberTest, TrimsRefusesBlankAndAnswersByTheDeadline) {
  FakeActuationLayer layer;
  Actuation::setLayer(&layer);
  auto grab = [](std::optional<SelectionGrabber::Result>& out) {
    SelectionGrabber::grab([&out](SelectionGrabber::Result result) { out = result; });
  };
  std::optional<SelectionGrabber::Result> result;
  layer.primary = [](auto done) { done(QStringLiteral("  hello world\n")); };
  grab(result);
  ASSERT_TRUE(testenv::waitUntil([&] { return result.has_value(); }));
  EXPECT_EQ(std::get<QString>(*result), QStringLiteral("hello world"));

  for (const SelectionText& text : {SelectionText(QStringLiteral(" \n\t ")), SelectionText()}) {
    result.reset();
    layer.primary = [text](auto done) { done(text); };
    grab(result);
    ASSERT_TRUE(testenv::waitUntil([&] { return result.has_value(); }));
    EXPECT_EQ(std::get<SelectionGrabber::Failure>(*result), SelectionGrabber::Failure::nothingCopied);
  }

  // An owner that never answers: nothing copied within the deadline, and a late answer is dropped.
  std::function<void(SelectionText)> late;
  layer.primary = [&late](auto done) { late = done; };
  result.reset();
  QElapsedTimer timer;
  timer.start();
  grab(result);
  ASSERT_TRUE(testenv::waitUntil([&] { return result.has_value(); }));
  // Ended by the grab's own deadline, not by the owner: well before ten deadlines on any machine.
  EXPECT_GE(timer.elapsed(), SelectionGrabber::deadlineMs * 95 / 100);
  EXPECT_LT(timer.elapsed(), 10 * SelectionGrabber::deadlineMs);
  EXPECT_EQ(std::get<SelectionGrabber::Failure>(*result), SelectionGrabber::Failure::nothingCopied);
  result.reset();
  late(QStringLiteral("too late"));
  QTest::qWait(20);
  EXPECT_FALSE(result.has_value());

  layer.trusted = false;
  grab(result);
  ASSERT_TRUE(testenv::waitUntil([&] { return result.has_value(); }));
  EXPECT_EQ(std::get<SelectionGrabber::Failure>(*result), SelectionGrabber::Failure::notTrusted);
  Actuation::setLayer(nullptr);
}

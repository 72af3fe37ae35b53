#include "cockpit/view/cockpit_picker_controller.h"

#include <QApplication>
#include <QFile>
#include <QKeyEvent>
#include <QScreen>
#include <QSignalSpy>
#include <QTest>
#include <QWidget>
#include <cmath>

#include "card/cockpit_session.h"
#include "cockpit/view/cockpit_picker_view.h"
#include "cockpit_fixture.h"
#include "kit/debug_log.h"
#include "kit/toaster.h"
#include "support/test_env.h"
#include "cockpit/card_registry.h"

namespace {

class CockpitPickerControllerTest : public CockpitFixture {
 protected:
  void SetUp() override {
    CockpitFixture::SetUp();
    store = makeStore();
    picker.storeProvider = [this] { return store.get(); };
    picker.clock = [this] { return now; };
  }
  void TearDown() override {
    picker.cancel(QStringLiteral("teardown"));
    store.reset();
    CockpitFixture::TearDown();
  }
  // `count` running shells; the first opened ends up last, as the store lists new cards first.
  void openShells(int count) {
    for (int i = 0; i < count; ++i) {
      CockpitSession* shell = openShell(*store, folder(QStringLiteral("sh%1").arg(i)));
      ASSERT_NE(shell, nullptr);
      ASSERT_TRUE(testenv::waitUntil([&] { return shell->state().kind == CockpitSession::State::Kind::running; }));
    }
  }
  bool present() {
    return picker.present(QStringLiteral("Send to"), true, [this](SendDestination d) { picks.append(d); },
                          [this] { ++cancels; });
  }
  // The aim (0 to 1) at the centre of entry `index`'s card.
  QPointF aimAt(int index) const {
    const QRectF screen(picker.panel()->geometry());
    const QPointF centre = picker.model().frames.at(index).center();
    return QPointF(centre.x() / screen.width(), centre.y() / screen.height());
  }
  // One frame at the current time, then the clock moves on by `step`.
  void frame(bool held, bool confirm, std::optional<QPointF> aim, double step = 1.0 / 30, bool wave = false) {
    picker.update(held, confirm, aim, wave, now);
    now += step;
  }
  // Aims the ok pose at a card until it is hovered.
  void hover(int index) {
    for (int i = 0; i < 10 && picker.model().hoveredIndex != index; ++i) frame(true, false, aimAt(index), 0.05);
  }
  QUuid cardId(int entry) const { return *picker.model().entries.at(entry).destination.sessionCard(); }

  std::unique_ptr<CockpitStore> store;
  CockpitPickerController picker;
  double now = 100;
  QList<SendDestination> picks;
  int cancels = 0;
};

TEST_F(CockpitPickerControllerTest, PresentWithNothingOrOneEntryShowsNoPanel) {
  QSignalSpy toasts(&Toaster::shared(), &Toaster::presented);
  EXPECT_FALSE(present());
  EXPECT_EQ(cancels, 1);
  ASSERT_TRUE(testenv::waitUntil([&] { return !toasts.isEmpty(); }));
  EXPECT_EQ(toasts.first().first().toString(), QStringLiteral("No running cockpit session to send to"));
  Toaster::shared().dismissCurrent();

  openShells(1);
  EXPECT_FALSE(present());
  ASSERT_EQ(picks.size(), 1);
  EXPECT_EQ(picks.first(), SendDestination::session(store->registry().sessions().first()->id()));
  EXPECT_EQ(picker.panel(), nullptr);
  EXPECT_FALSE(picker.isOpen());

  // No provider at all answers as an empty store.
  CockpitPickerController bare;
  int bareCancels = 0;
  EXPECT_FALSE(bare.present(QString(), false, nullptr, [&] { ++bareCancels; }));
  EXPECT_EQ(bareCancels, 1);
}

TEST_F(CockpitPickerControllerTest, NumbersPickAndAPresentWhileOpenKeepsTheFirstCallbacks) {
  openShells(3);
  ASSERT_TRUE(present());
  ASSERT_TRUE(picker.isOpen());
  ASSERT_NE(picker.panel(), nullptr);
  EXPECT_TRUE(picker.panel()->isVisible());
  EXPECT_EQ(picker.panel()->geometry(), QGuiApplication::primaryScreen()->geometry());
  EXPECT_EQ(picker.model().entries.size(), 3);

  int lateCalls = 0;
  EXPECT_FALSE(picker.present(QString(), false, [&](SendDestination) { ++lateCalls; }, [&] { ++lateCalls; }));
  picker.pickNumber(0);
  picker.pickNumber(4);
  EXPECT_TRUE(picker.isOpen());
  const QUuid second = cardId(1);
  picker.pickNumber(2);
  EXPECT_FALSE(picker.isOpen());
  EXPECT_FALSE(picker.panel()->isVisible());
  EXPECT_EQ(picks, QList<SendDestination>{SendDestination::session(second)});
  EXPECT_EQ(lateCalls, 0);
  // Closed: numbers and cancels do nothing.
  picker.pickNumber(1);
  picker.cancel(QStringLiteral("esc"));
  EXPECT_EQ(picks.size(), 1);
  EXPECT_EQ(cancels, 0);
}

TEST_F(CockpitPickerControllerTest, APickCanOpenThePickerAgain) {
  openShells(2);
  bool reopened = false;
  ASSERT_TRUE(picker.present(QString(), false,
                             [&](SendDestination) {
                               reopened = picker.present(QString(), false, [&](SendDestination d) { picks.append(d); },
                                                         [&] { ++cancels; });
                             },
                             nullptr));
  picker.pick(0);
  EXPECT_TRUE(reopened);
  EXPECT_TRUE(picker.isOpen());
  EXPECT_TRUE(picker.panel()->isVisible());
  picker.pick(1);
  EXPECT_EQ(picks.size(), 1);
}

TEST_F(CockpitPickerControllerTest, HandConfirmationTimings) {
  openShells(3);
  ASSERT_TRUE(present());
  // The first 0.25 s ignore the hand: no cursor.
  frame(true, false, aimAt(0), 0.2);
  EXPECT_FALSE(picker.model().gesturePoint);
  now += 0.06;
  // A circle with nothing hovered starts nothing.
  frame(true, true, aimAt(0));
  EXPECT_TRUE(picker.model().gesturePoint);
  EXPECT_FALSE(picker.model().isConfirming);
  EXPECT_FALSE(picker.model().hoveredIndex);
  // A new candidate is taken only once it has lasted 0.08 s.
  frame(true, false, aimAt(0), 0.05);
  EXPECT_FALSE(picker.model().hoveredIndex);
  frame(true, false, aimAt(0), 0.05);
  frame(true, false, aimAt(0), 0.05);
  EXPECT_EQ(picker.model().hoveredIndex, 0);

  // Released at 1.4 s: the progress resets, the hover stays.
  const double began = now;
  while (now - began < 1.4) frame(true, true, aimAt(0), 0.1);
  EXPECT_TRUE(picker.model().isConfirming);
  EXPECT_NEAR(picker.model().dwellProgress, (now - 0.1 - began) / 1.5, 1e-9);
  // Mouse hover does not move the hover while confirming.
  picker.mouseHover(2);
  EXPECT_EQ(picker.model().hoveredIndex, 0);
  frame(true, false, aimAt(0));
  EXPECT_FALSE(picker.model().isConfirming);
  EXPECT_EQ(picker.model().dwellProgress, 0);
  EXPECT_EQ(picker.model().hoveredIndex, 0);
  EXPECT_TRUE(picks.isEmpty());

  // Held through: picked when 1.5 s have passed since the circle began.
  const QUuid first = cardId(0);
  const double again = now;
  while (picker.isOpen() && now - again < 3) frame(true, true, aimAt(0), 0.1);
  EXPECT_FALSE(picker.isOpen());
  EXPECT_GE(now - 0.1 - again, 1.5 - 1e-9);
  EXPECT_LT(now - 0.1 - again, 1.6);
  EXPECT_EQ(picks, QList<SendDestination>{SendDestination::session(first)});
}

TEST_F(CockpitPickerControllerTest, DropoutsWaveAndBadAims) {
  openShells(3);
  ASSERT_TRUE(present());
  now += 0.3;
  hover(1);
  ASSERT_EQ(picker.model().hoveredIndex, 1);
  // A pose gone for 0.3 s keeps the cursor; 0.4 s clears it, the hover stays.
  now = 200;
  frame(true, false, aimAt(1), 0.3);
  frame(false, false, aimAt(1), 0.1 + 1e-9);
  EXPECT_TRUE(picker.model().gesturePoint);
  frame(false, false, aimAt(1));
  EXPECT_FALSE(picker.model().gesturePoint);
  EXPECT_EQ(picker.model().hoveredIndex, 1);

  // Aims that are not numbers are dropped; aims off the screen are brought back onto it.
  frame(true, false, QPointF(std::nan(""), 0.5));
  EXPECT_FALSE(picker.model().gesturePoint);
  frame(true, false, QPointF(2, -1), 0);
  ASSERT_TRUE(picker.model().gesturePoint);
  const QRectF screen(QPointF(0, 0), QSizeF(picker.panel()->size()));
  EXPECT_TRUE(screen.adjusted(-0.5, -0.5, 0.5, 0.5).contains(*picker.model().gesturePoint));

  // A wave while confirming cancels, and nothing is picked.
  hover(1);
  frame(true, true, aimAt(1), 0.5);
  frame(true, true, aimAt(1), 0.5);
  ASSERT_TRUE(picker.model().isConfirming);
  EXPECT_TRUE(picker.update(true, true, aimAt(1), true, now));
  EXPECT_FALSE(picker.isOpen());
  EXPECT_EQ(cancels, 1);
  EXPECT_TRUE(picks.isEmpty());
  EXPECT_FALSE(picker.update(true, true, aimAt(1), true, now)) << "closed";

  QFile log(DebugLog::logFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  const QString lines = QString::fromUtf8(log.readAll());
  for (const char* field : {"destinos=\"3\"", "grupos=\"0\"", "camera=\"true\"", "motivo=\"wave\""})
    EXPECT_TRUE(lines.contains(QLatin1String(field))) << field;
}

TEST_F(CockpitPickerControllerTest, EscapeReachingTheAppCancelsAndGoesNoFurther) {
  openShells(2);
  ASSERT_TRUE(present());
  QWidget other;
  other.show();
  QKeyEvent digit(QEvent::KeyPress, Qt::Key_1, Qt::NoModifier, QStringLiteral("1"));
  QApplication::sendEvent(&other, &digit);
  EXPECT_TRUE(picker.isOpen()) << "other keys pass";
  EXPECT_TRUE(picks.isEmpty());
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&other, &escape);
  EXPECT_FALSE(picker.isOpen());
  EXPECT_EQ(cancels, 1);
  QFile log(DebugLog::logFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains(QStringLiteral("motivo=\"esc\"")));
  // Closed: the filter is gone, a second Escape cancels nothing.
  QKeyEvent again(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  QApplication::sendEvent(&other, &again);
  EXPECT_EQ(cancels, 1);
}

TEST_F(CockpitPickerControllerTest, MouseClickOnACardPicksIt) {
  openShells(3);
  ASSERT_TRUE(present());
  CockpitPickerView* view = picker.view();
  ASSERT_NE(view, nullptr);
  const QPoint at = picker.model().frames.at(2).center().toPoint();
  QTest::mouseMove(view, at);
  ASSERT_TRUE(testenv::waitUntil([&] { return picker.model().hoveredIndex == 2; }));
  const QUuid third = cardId(2);
  QTest::mouseClick(view, Qt::LeftButton, Qt::NoModifier, at);
  EXPECT_EQ(picks, QList<SendDestination>{SendDestination::session(third)});
}

}  // namespace

namespace {

TEST_F(CockpitPickerControllerTest, WithoutACompositorThePanelShowsTheDimmedStillOfTheScreen) {
  openShells(2);
  int stills = 0;
  picker.composited = [] { return false; };
  picker.captureStill = [&](std::function<void(std::optional<QImage>)> done) {
    ++stills;
    QImage still(QGuiApplication::primaryScreen()->geometry().size(), QImage::Format_RGB32);
    still.fill(QColor(200, 100, 50));
    done(still);
  };
  ASSERT_TRUE(present());
  EXPECT_EQ(stills, 1);
  ASSERT_TRUE(picker.panel()->isVisible());
  QImage image(picker.view()->size(), QImage::Format_ARGB32_Premultiplied);
  image.fill(Qt::transparent);
  picker.view()->render(&image);
  // A corner no card, label or heading covers.
  const QColor dimmed = image.pixelColor(3, picker.view()->height() - 3);
  EXPECT_NEAR(dimmed.red(), 200 * 0.45, 2);
  EXPECT_NEAR(dimmed.green(), 100 * 0.45, 2);
  EXPECT_NEAR(dimmed.blue(), 50 * 0.45, 2);
  EXPECT_EQ(dimmed.alpha(), 255);
}

}  // namespace

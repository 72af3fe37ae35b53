#include "gestures/view/camera_preview_view.h"

#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QPainter>

#include "fake_camera_source.h"
#include "gestures/hand_engine.h"
#include "posed_hand_detector.h"
#include "stepped_clock.h"
#include "support/test_env.h"

namespace {

using namespace std::chrono_literals;

// Red on the left half, blue on the right; the top `band` rows green.
QImage halves(QSize size, int band = 0) {
  QImage image(size, QImage::Format_RGB32);
  QPainter painter(&image);
  painter.fillRect(QRect(0, 0, size.width() / 2, size.height()), Qt::red);
  painter.fillRect(QRect(size.width() / 2, 0, size.width() - size.width() / 2, size.height()), Qt::blue);
  if (band > 0) painter.fillRect(QRect(0, 0, size.width(), band), Qt::green);
  return image;
}

FakeCameraSource::Script pushedOnly() {
  FakeCameraSource::Script script;
  script.framesPerSecond = 0;
  return script;
}

class CameraPreviewViewTest : public ::testing::Test {
 protected:
  void SetUp() override { preview.resize(160, 90); }
  // Pushes a frame and waits until the preview has it and, when shown, has painted it.
  void push(FakeCameraSource& source, const QImage& picture) {
    const quint64 before = preview.framesReceived();
    source.pushFrame(picture);
    ASSERT_TRUE(testenv::waitUntil([&] { return preview.framesReceived() == before + 1; }));
  }
  QImage shown() { return preview.grab().toImage(); }

  CameraPreviewView preview;
};

TEST_F(CameraPreviewViewTest, MirrorsAndFillsKeepingTheAspectRatio) {
  EXPECT_EQ(CameraPreviewView::fillSource(QSizeF(640, 480), QSizeF(160, 90)), QRectF(0, 60, 640, 360));
  EXPECT_EQ(CameraPreviewView::fillSource(QSizeF(640, 360), QSizeF(90, 90)), QRectF(140, 0, 360, 360));
  EXPECT_TRUE(CameraPreviewView::fillSource(QSizeF(0, 480), QSizeF(160, 90)).isNull());

  FakeCameraSource source(pushedOnly());
  preview.attach(&source);
  preview.show();
  // A 4:3 frame in a 16:9 view: the width filled, a green top eighth cropped away.
  push(source, halves(QSize(64, 48), 5));
  const QImage image = shown();
  EXPECT_EQ(image.pixelColor(5, 45), QColor(Qt::blue)) << "the right half shows on the left";
  EXPECT_EQ(image.pixelColor(154, 45), QColor(Qt::red));
  for (int x : {5, 80, 154}) EXPECT_NE(image.pixelColor(x, 0), QColor(Qt::green)) << x;
  EXPECT_EQ(image.pixelColor(0, 45), QColor(Qt::blue)) << "filled to the edge";

  // Resized before the next frame: the same picture, filled to the new size, not converted anew.
  const quint64 converted = preview.framesConverted();
  preview.resize(90, 90);
  const QImage resized = shown();
  ASSERT_EQ(resized.size(), QSize(90, 90));
  EXPECT_EQ(resized.pixelColor(2, 45), QColor(Qt::blue));
  EXPECT_EQ(resized.pixelColor(87, 45), QColor(Qt::red));
  EXPECT_EQ(resized.pixelColor(87, 89), QColor(Qt::red)) << "filled to the bottom";
  EXPECT_EQ(resized.pixelColor(45, 2), QColor(Qt::green)) << "the whole height now shows, the band included";
  EXPECT_EQ(preview.framesConverted(), converted);
}

TEST_F(CameraPreviewViewTest, AttachingTheSameSourceKeepsItAndAnotherReplacesIt) {
  FakeCameraSource first(pushedOnly()), second(pushedOnly());
  preview.attach(&first);
  push(first, halves(QSize(32, 24)));
  preview.attach(&first);
  push(first, halves(QSize(32, 24)));
  EXPECT_EQ(preview.framesReceived(), 2u) << "no reset";
  preview.attach(&second);
  EXPECT_EQ(preview.source(), &second);
  first.pushFrame(halves(QSize(32, 24)));
  push(second, halves(QSize(32, 24)));
  EXPECT_EQ(preview.framesReceived(), 1u) << "only the new source's frames";
  preview.attach(nullptr);
  EXPECT_EQ(preview.framesReceived(), 0u);
}

TEST_F(CameraPreviewViewTest, HiddenItConvertsNothingAndShownAtMostOneFrameAPaint) {
  FakeCameraSource source(pushedOnly());
  preview.attach(&source);
  for (int i = 0; i < 5; ++i) push(source, halves(QSize(32, 24)));
  QCoreApplication::processEvents();
  EXPECT_EQ(preview.framesConverted(), 0u);
  (void)shown();
  EXPECT_EQ(preview.framesConverted(), 1u);
  (void)shown();
  EXPECT_EQ(preview.framesConverted(), 1u) << "the same frame is not converted twice";
}

TEST_F(CameraPreviewViewTest, TheHandEngineStillGetsEveryFrame) {
  FakeCameraRig rig;
  rig.script = pushedOnly();
  auto clock = std::make_shared<SteppedClock>(10);
  HandEngine engine(HandEngineBackend{rig.factory(), std::make_shared<PosedHandDetector>(), clock, false});
  engine.start(false);
  ASSERT_TRUE(testenv::waitUntil([&] { return engine.isRunning(); }, 5s));
  ASSERT_NE(engine.cameraSource(), nullptr);
  preview.attach(engine.cameraSource());
  preview.show();
  for (int i = 0; i < 5; ++i) {
    const std::uint64_t before = engine.frameTick();
    clock->advance(0.05);
    push(*rig.source, halves(QSize(32, 24)));
    ASSERT_TRUE(testenv::waitUntil([&] { return engine.frameTick() == before + 1; }, 5s)) << i;
  }
  EXPECT_EQ(preview.framesReceived(), 5u);
  preview.attach(nullptr);
  engine.stop();
  ASSERT_TRUE(testenv::waitUntil([&] { return !engine.isRunning(); }, 5s));
}

}  // namespace

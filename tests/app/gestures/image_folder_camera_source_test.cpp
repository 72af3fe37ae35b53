#include <gtest/gtest.h>

#include <QDir>
#include <QTemporaryDir>

#include "gestures/image_folder_camera_source.h"
#include "support/test_env.h"

using namespace std::chrono_literals;

TEST(ImageFolderCameraSource, playsTheFoldersPicturesInNameOrderAndFailsWithoutAny) {
  QTemporaryDir folder;
  for (const auto& [name, colour] : {std::pair{"b.png", Qt::red}, std::pair{"a.jpg", Qt::blue}}) {
    QImage picture(64, 48, QImage::Format_RGB32);
    picture.fill(colour);
    ASSERT_TRUE(picture.save(QDir(folder.path()).filePath(QString::fromLatin1(name))));
  }
  ASSERT_TRUE(QFile(QDir(folder.path()).filePath(QStringLiteral("notes.txt"))).open(QIODevice::WriteOnly));
  EXPECT_EQ(ImageFolderCameraSource::readPictures(folder.path()).size(), 2);

  ImageFolderCameraSource source(folder.path());
  bool started = false;
  std::vector<QImage> frames;
  source.onStarted = [&] { started = true; };
  source.onFrame = [&](CameraFrame frame) {
    EXPECT_FALSE(frame.frontCamera);
    frames.push_back(frame.image());
  };
  source.start();
  ASSERT_TRUE(testenv::waitUntil([&] { return frames.size() >= 3; }, 10s));
  EXPECT_TRUE(started);
  // The first picture by name (a.jpg, blue) is held for a second's worth of frames.
  for (const QImage& frame : frames) EXPECT_GT(frame.pixelColor(10, 10).blue(), 200);
  bool stopped = false;
  source.stop([&] { stopped = true; });
  ASSERT_TRUE(testenv::waitUntil([&] { return stopped; }, 5s));

  QTemporaryDir empty;
  ImageFolderCameraSource none(empty.path());
  std::optional<CameraSource::Failure> failure;
  none.onFailed = [&](CameraSource::Failure f) { failure = f; };
  none.start();
  ASSERT_TRUE(testenv::waitUntil([&] { return failure.has_value(); }, 5s));
  EXPECT_EQ(*failure, CameraSource::Failure::unavailable);
}

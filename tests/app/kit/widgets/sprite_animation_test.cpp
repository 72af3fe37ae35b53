#include "kit/widgets/sprite_animation_view.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QImage>
#include <QSignalSpy>
#include <QTest>
#include <QThreadPool>

#include "kit/debug_log.h"
#include "kit/sprites/sprite_library.h"
#include "support/test_env.h"

namespace {

using Playback = SpriteAnimationView::Playback;

const QColor kFrameColours[] = {Qt::red, Qt::green, Qt::blue, Qt::yellow, Qt::cyan};

// Writes idle_spritesheet.{png,json} into `folder`: frames of 20 x 10 pixels in a 2 x 2 grid,
// each a solid colour of kFrameColours.
void writeSheet(const QString& folder, int frames, double fps, bool loop, QSize png = {40, 20},
                const QByteArray& json = {}) {
  QDir().mkpath(folder);
  QImage sheet(png, QImage::Format_ARGB32);
  sheet.fill(Qt::transparent);
  for (int i = 0; i < frames && i < 4; ++i)
    for (int y = 0; y < 10; ++y)
      for (int x = 0; x < 20; ++x)
        if ((i % 2) * 20 + x < png.width() && (i / 2) * 10 + y < png.height())
          sheet.setPixelColor((i % 2) * 20 + x, (i / 2) * 10 + y, kFrameColours[i]);
  ASSERT_TRUE(sheet.save(folder + "/idle_spritesheet.png"));
  QFile file(folder + "/idle_spritesheet.json");
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  file.write(json.isEmpty() ? QStringLiteral(R"({"frameWidth":20,"frameHeight":10,"frames":%1,"columns":2,"rows":2,"fps":%2,"loop":%3,"extra":"ignored"})")
                                  .arg(frames)
                                  .arg(fps)
                                  .arg(loop ? "true" : "false")
                                  .toUtf8()
                            : json);
}

TEST(SpriteFrameIndexTest, PlaybackModes) {
  struct Case {
    Playback playback;
    bool loops;
    int frames;
    double speed;
    std::vector<int> want;  // frames at t = 0, 1, 2, ... seconds with fps 1
  };
  const std::vector<Case> cases = {
      {Playback::pingPong, false, 4, 1, {0, 1, 2, 3, 2, 1, 0, 1, 2}},
      {Playback::loop, false, 3, 1, {0, 1, 2, 0, 1, 2}},
      {Playback::once, true, 3, 1, {0, 1, 2, 2, 2}},
      {Playback::automatic, true, 3, 1, {0, 1, 2, 0}},
      {Playback::automatic, false, 3, 1, {0, 1, 2, 2}},
      {Playback::loop, true, 1, 1, {0, 0, 0}},
      {Playback::loop, true, 4, 2, {0, 2, 0, 2}},
      {Playback::loop, true, 4, 0, {0, 0, 0}},  // 0.01 of the rate: still frame 0 after 3 s
  };
  for (const Case& c : cases) {
    for (size_t t = 0; t < c.want.size(); ++t) {
      SCOPED_TRACE(testing::Message() << "mode " << static_cast<int>(c.playback) << " t " << t);
      EXPECT_EQ(SpriteAnimationView::frameIndex(c.frames, static_cast<double>(t) + 0.001, c.speed, 1, c.playback, c.loops),
                c.want[t]);
    }
  }
  EXPECT_EQ(SpriteAnimationView::frameIndex(4, 150, 0, 1, Playback::loop, true), 1);   // 150 s x 0.01
  EXPECT_EQ(SpriteAnimationView::frameIndex(4, -5, 1, 10, Playback::loop, true), 0);   // before origin
}

class SpriteTest : public ::testing::Test {
 protected:
  QString folder = testenv::home() + "/sprites-" + ::testing::UnitTest::GetInstance()->current_test_info()->name();
  qint64 fakeNow = 1000000;
  SpriteAnimationView::Clock clock() {
    return [this] { return fakeNow; };
  }
};

TEST_F(SpriteTest, DecodeFailuresAreReportedAndNotCached) {
  struct Case {
    const char* name;
    std::function<void(const QString&)> make;
    const char* error;
  };
  const std::vector<Case> cases = {
      {"missing", [](const QString&) {}, "arquivos não encontrados no bundle (.json/.png)"},
      {"badjson", [](const QString& f) { writeSheet(f, 4, 4, true, {40, 20}, "{not json"); }, "JSON inválido: "},
      {"missingkey", [](const QString& f) { writeSheet(f, 4, 4, true, {40, 20}, R"({"frameWidth":20})"); }, "JSON inválido: "},
      {"fraction",
       [](const QString& f) {
         writeSheet(f, 4, 4, true, {40, 20},
                    R"({"frameWidth":20.5,"frameHeight":10,"frames":4,"columns":2,"rows":2,"fps":4,"loop":true})");
       },
       "JSON inválido: "},
      {"incoherent", [](const QString& f) { writeSheet(f, 5, 4, true); }, "metadados incoerentes (5 frames 2×2)"},
      {"zerofps", [](const QString& f) { writeSheet(f, 4, 0, true); }, "metadados incoerentes (4 frames 2×2)"},
      {"small", [](const QString& f) { writeSheet(f, 4, 4, true, {39, 20}); }, "PNG 39×20 menor que a grade declarada"},
      {"garbage",
       [](const QString& f) {
         writeSheet(f, 4, 4, true);
         QFile png(f + "/idle_spritesheet.png");
         ASSERT_TRUE(png.open(QIODevice::WriteOnly | QIODevice::Truncate));
         png.write("not a png at all");
       },
       "PNG não decodificou"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const QString dir = folder + "/" + c.name;
    QDir().mkpath(dir);
    c.make(dir);
    const auto result = SpriteLibrary::decode(dir, SpriteAnimationID::idle, 192.0);
    ASSERT_TRUE(std::holds_alternative<QString>(result));
    EXPECT_TRUE(std::get<QString>(result).startsWith(QString::fromUtf8(c.error))) << std::get<QString>(result).toStdString();
  }

  // Through the library: the view stays a transparent placeholder, the failure is logged, and
  // the next request decodes again.
  SpriteLibrary library(folder + "/incoherent");
  QSignalSpy decodes(&library, &SpriteLibrary::decodeStarted);
  SpriteAnimationView view(SpriteAnimationID::idle, Playback::loop, true, 1, 192.0, {}, nullptr, &library);
  ASSERT_TRUE(testenv::waitUntil([&] { return decodes.count() == 1; }));
  // The decode's worker has returned once the pool is idle, so its failure is queued here: taken
  // now, the next load below starts a decode of its own instead of joining this one.
  ASSERT_TRUE(QThreadPool::globalInstance()->waitForDone(30000));
  QCoreApplication::sendPostedEvents();
  EXPECT_FALSE(view.isLoaded());
  int calls = 0;
  library.load(SpriteAnimationID::idle, 192.0, &view, [&](SpriteLibrary::Asset a) {
    ++calls;
    EXPECT_EQ(a, nullptr);
  });
  ASSERT_TRUE(testenv::waitUntil([&] { return calls == 1; }));
  EXPECT_EQ(decodes.count(), 2);
  QFile log(DebugLog::logFile());
  ASSERT_TRUE(log.open(QIODevice::ReadOnly));
  EXPECT_TRUE(QString::fromUtf8(log.readAll()).contains("sprite_decode_failed id=\"idle_spritesheet\" erro=\"metadados incoerentes"));
}

TEST_F(SpriteTest, SizesKeysAndOneDecodeForSimultaneousLoads) {
  writeSheet(folder, 4, 4, true);
  const auto small = std::get<SpriteSheetAsset>(SpriteLibrary::decode(folder, SpriteAnimationID::idle, 5.0));
  EXPECT_EQ(small.frames.size(), 4u);
  EXPECT_EQ(small.frames[0].size(), QSize(10, 5));
  EXPECT_EQ(small.frames[0].format(), QImage::Format_ARGB32_Premultiplied);
  EXPECT_EQ(small.aspectRatio, 2.0);
  EXPECT_EQ(small.frames[2].pixelColor(5, 2), QColor(Qt::blue));  // row 1, column 0
  const auto large = std::get<SpriteSheetAsset>(SpriteLibrary::decode(folder, SpriteAnimationID::idle, 50.0));
  EXPECT_EQ(large.frames[0].size(), QSize(20, 10));  // never enlarged
  EXPECT_EQ(SpriteLibrary::cacheKey(SpriteAnimationID::idle, 191.2), SpriteLibrary::cacheKey(SpriteAnimationID::idle, 191.9));
  EXPECT_NE(SpriteLibrary::cacheKey(SpriteAnimationID::idle, 50.0), SpriteLibrary::cacheKey(SpriteAnimationID::idle, std::nullopt));

  SpriteLibrary library(folder);
  QSignalSpy decodes(&library, &SpriteLibrary::decodeStarted);
  SpriteAnimationView a(SpriteAnimationID::idle, Playback::loop, true, 1, 192.0, {}, nullptr, &library);
  SpriteAnimationView b(SpriteAnimationID::idle, Playback::loop, true, 1, 192.0, {}, nullptr, &library);
  ASSERT_TRUE(testenv::waitUntil([&] { return a.isLoaded() && b.isLoaded(); }));
  EXPECT_EQ(decodes.count(), 1);
  EXPECT_EQ(a.asset(), b.asset());  // the very same frames
  bool servedAtOnce = false;
  library.load(SpriteAnimationID::idle, 192.9, &a, [&](SpriteLibrary::Asset asset) { servedAtOnce = asset != nullptr; });
  EXPECT_TRUE(servedAtOnce);  // from the cache, without waiting
  EXPECT_EQ(decodes.count(), 1);
  SpriteAnimationView native(SpriteAnimationID::idle, Playback::loop, true, 1, std::nullopt, {}, nullptr, &library);
  ASSERT_TRUE(testenv::waitUntil([&] { return native.isLoaded(); }));
  EXPECT_EQ(decodes.count(), 2);  // another key

  // The shipped mascot decodes at the radial menu's size.
  SpriteLibrary::shared().preload({SpriteAnimationIDs::allCases.begin(), SpriteAnimationIDs::allCases.end()}, 192.0);
  SpriteAnimationView mascot(SpriteAnimationID::idle, Playback::automatic, true, 1, 192.0);
  ASSERT_TRUE(testenv::waitUntil([&] { return mascot.isLoaded(); }, std::chrono::seconds(20)));
  EXPECT_GT(mascot.asset()->frames.size(), 1u);
  EXPECT_LE(mascot.asset()->frames[0].height(), 192);
}

TEST_F(SpriteTest, PlaysPausesResumesAndDrawsTheFrame) {
  writeSheet(folder, 4, 4, true);
  SpriteLibrary library(folder);
  SpriteAnimationView view(SpriteAnimationID::idle, Playback::loop, true, 1, std::nullopt, {}, nullptr, &library, clock());
  view.resize(40, 20);
  ASSERT_TRUE(testenv::waitUntil([&] { return view.isLoaded(); }));
  EXPECT_EQ(view.refreshIntervalMs(), 250);
  fakeNow += 600;  // 2.4 frames at 4 fps
  EXPECT_EQ(view.currentFrame(), 2);
  EXPECT_EQ(view.grab().toImage().pixelColor(20, 10), QColor(Qt::blue));

  view.setPlaying(false);
  fakeNow += 10000;
  EXPECT_EQ(view.currentFrame(), 2);  // frozen while paused
  view.setPlaying(true);
  EXPECT_EQ(view.currentFrame(), 2);  // continues where it stopped
  fakeNow += 250;
  EXPECT_EQ(view.currentFrame(), 3);
  EXPECT_EQ(view.grab().toImage().pixelColor(20, 10), QColor(Qt::yellow));

  // A playback change restarts at frame 0; paused, it stays there.
  view.setPlaying(false);
  view.setPlayback(Playback::pingPong);
  fakeNow += 5000;
  EXPECT_EQ(view.currentFrame(), 0);

  // Created paused: frame 0, then the frame it would have reached since its creation.
  SpriteAnimationView paused(SpriteAnimationID::idle, Playback::loop, false, 1, std::nullopt, {}, nullptr, &library, clock());
  ASSERT_TRUE(paused.isLoaded());  // served from the cache at once
  fakeNow += 500;
  EXPECT_EQ(paused.currentFrame(), 0);
  paused.setPlaying(true);
  EXPECT_EQ(paused.currentFrame(), 2);
}

TEST_F(SpriteTest, FiniteRunsReportTheirEnd) {
  writeSheet(folder, 4, 10, false);  // automatic here means once: 4 frames at 10 fps, 0.4 s
  SpriteLibrary library(folder);
  int finished = 0;
  SpriteAnimationView view(SpriteAnimationID::idle, Playback::automatic, true, 1, std::nullopt, [&] { ++finished; }, nullptr,
                           &library, clock());
  ASSERT_TRUE(testenv::waitUntil([&] { return finished == 1; }));
  QTest::qWait(300);
  EXPECT_EQ(finished, 1);  // once

  // Loop and ping-pong never finish, whatever the sheet says.
  int loopFinished = 0;
  SpriteAnimationView looping(SpriteAnimationID::idle, Playback::pingPong, true, 1, std::nullopt, [&] { ++loopFinished; },
                              nullptr, &library, clock());
  QTest::qWait(700);
  EXPECT_EQ(loopFinished, 0);

  // Paused, the end waits; resumed ten (clock) seconds later it comes a run's length after.
  int pausedFinished = 0;
  SpriteAnimationView pausing(SpriteAnimationID::idle, Playback::once, true, 1, std::nullopt, [&] { ++pausedFinished; },
                              nullptr, &library, clock());
  pausing.setPlaying(false);
  QTest::qWait(700);
  EXPECT_EQ(pausedFinished, 0);
  fakeNow += 10000;
  pausing.setPlaying(true);
  ASSERT_TRUE(testenv::waitUntil([&] { return pausedFinished == 1; }));

  // The sheet arrives after the run would have ended: the end is reported at once.
  SpriteLibrary fresh(folder);
  int lateFinished = 0;
  SpriteAnimationView late(SpriteAnimationID::idle, Playback::once, true, 1, 64.0, [&] { ++lateFinished; }, nullptr, &fresh,
                           clock());
  fakeNow += 60000;
  ASSERT_TRUE(testenv::waitUntil([&] { return late.isLoaded(); }));
  ASSERT_TRUE(testenv::waitUntil([&] { return lateFinished == 1; }, std::chrono::milliseconds(200)));

  // A single frame still reports its end, after 1 / fps.
  const QString single = folder + "-single";
  writeSheet(single, 1, 10, false);
  SpriteLibrary oneFrame(single);
  int singleFinished = 0;
  SpriteAnimationView one(SpriteAnimationID::idle, Playback::once, true, 1, std::nullopt, [&] { ++singleFinished; }, nullptr,
                          &oneFrame, clock());
  ASSERT_TRUE(testenv::waitUntil([&] { return singleFinished == 1; }));
  EXPECT_EQ(one.currentFrame(), 0);
}

}  // namespace

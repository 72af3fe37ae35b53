// The shots folder for real, in the test's temporary HOME: names, never replacing a shot, modes,
// pruning by age and size, and the refusals.
#include <gtest/gtest.h>

#include <QBuffer>
#include <QDir>
#include <QImage>
#include <QFile>
#include <QFileInfo>
#include <QProcess>
#include <QTimeZone>
#include <cstdlib>
#include <ctime>
#include <sys/stat.h>

#include "kit/debug_log.h"
#include "screen/capture_service.h"
#include "support/test_env.h"

namespace {

QByteArray pngBytes() {
  QImage image(4, 4, QImage::Format_RGB32);
  image.fill(Qt::red);
  QByteArray bytes;
  QBuffer buffer(&bytes);
  buffer.open(QIODevice::WriteOnly);
  image.save(&buffer, "PNG");
  return bytes;
}

mode_t modeOf(const QString& path) {
  struct stat st{};
  ::stat(QFile::encodeName(path).constData(), &st);
  return st.st_mode & 0777;
}

QDateTime march5(int year) { return QDateTime(QDate(year, 3, 5), QTime(14, 25, 1), Qt::UTC); }

TEST(Shots, NamedInUtcAndNeverReplaced) {
  qputenv("TZ", "America/Sao_Paulo");
  ::tzset();
  const int year = QDate::currentDate().year();
  const QByteArray first = pngBytes();
  const auto a = CaptureService::writePNG(first, march5(year), QStringLiteral("shot"));
  ASSERT_TRUE(a);
  EXPECT_EQ(*a, QDir::homePath() + QStringLiteral("/.ambrel/shots/shot-%1-03-05T142501.png").arg(year));
  const auto b = CaptureService::writePNG(QByteArray("second"), march5(year), QStringLiteral("shot"));
  ASSERT_TRUE(b);
  EXPECT_TRUE(b->endsWith(QStringLiteral("T142501-2.png")));
  EXPECT_EQ(testenv::readFile(*a), first);
  const auto c = CaptureService::writePNG(QByteArray("third"), march5(year), QStringLiteral("shot"));
  ASSERT_TRUE(c);
  EXPECT_TRUE(c->endsWith(QStringLiteral("T142501-3.png")));
  EXPECT_EQ(modeOf(CaptureService::shotsFolder()), 0700u);
  EXPECT_EQ(modeOf(*a), 0600u);
  QProcess file;
  file.start(QStringLiteral("file"), {QStringLiteral("-b"), *a});
  ASSERT_TRUE(file.waitForFinished(10000));
  EXPECT_TRUE(file.readAllStandardOutput().startsWith("PNG image data"));
  // No temporary file is left behind.
  EXPECT_EQ(QDir(CaptureService::shotsFolder()).entryList(QDir::Files | QDir::Hidden).size(), 3);
  qunsetenv("TZ");
  ::tzset();
}

TEST(Shots, RegularFileInPlaceOfTheFolderRefusesWithADiagnostic) {
  ASSERT_TRUE(QDir().mkpath(QDir::homePath() + QStringLiteral("/.ambrel")));
  ASSERT_TRUE(testenv::writeFile(CaptureService::shotsFolder(), "not a folder"));
  EXPECT_FALSE(CaptureService::writePNG(pngBytes(), QDateTime::currentDateTimeUtc(), QStringLiteral("shot")));
  const QString log = QString::fromUtf8(testenv::readFile(DebugLog::logFile()));
  EXPECT_TRUE(log.contains(QStringLiteral("shot_save_failed"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("err"))) << log.toStdString();
  EXPECT_EQ(testenv::readFile(CaptureService::shotsFolder()), QByteArray("not a folder"));
}

TEST(Shots, PruningAMissingFolderIsSilent) {
  CaptureService::pruneShots(QDir::homePath() + QStringLiteral("/nowhere"), std::nullopt, QDateTime::currentDateTime());
  EXPECT_FALSE(QFileInfo::exists(DebugLog::logFile()));
}

struct ShotFile {
  QString name;
  qint64 mib = 1;
  qint64 ageSeconds = 60;  // -1: a dangling link, whose date cannot be read
};

struct PruneCase {
  const char* what;
  QList<ShotFile> files;
  QString protecting;  // empty: nothing
  QStringList survivors;
};

void makeShot(const QString& folder, const ShotFile& shot, const QDateTime& now) {
  const QString path = folder + u'/' + shot.name;
  if (shot.ageSeconds < 0) {
    ASSERT_TRUE(QFile::link(folder + QStringLiteral("/gone"), path));
    return;
  }
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly));
  ASSERT_TRUE(file.resize(shot.mib * 1024 * 1024));  // sparse: the size counts, not the disk
  file.close();
  ASSERT_TRUE(file.open(QIODevice::ReadWrite));
  ASSERT_TRUE(file.setFileTime(now.addSecs(-shot.ageSeconds), QFileDevice::FileModificationTime));
}

TEST(Shots, PruneKeepsTheNewestWithinTheLimits) {
  const QDateTime now = QDateTime::currentDateTime();
  const QList<PruneCase> cases = {
      {"60 MiB from the last hour: the protected file, then newest while the total fits",
       {{"new.png", 1, 0}, {"s1.png", 10, 60}, {"s2.png", 10, 120}, {"s3.png", 10, 180}, {"s4.png", 10, 240},
        {"s5.png", 10, 300}, {"s6.png", 10, 360}},
       "new.png",
       {"new.png", "s1.png", "s2.png", "s3.png", "s4.png"}},
      {"the walk goes on past a file that does not fit",
       {{"big.png", 45, 60}, {"mid.png", 10, 120}, {"small.png", 2, 180}},
       "",
       {"big.png", "small.png"}},
      {"a protected file above 50 MiB stays, every other goes",
       {{"huge.png", 60, 1}, {"a1.png", 1, 5}, {"a2.png", 1, 100}},
       "huge.png",
       {"huge.png"}},
      {"older than a day goes, newer stays",
       {{"fresh.png", 1, 3600}, {"stale.png", 1, 86401}},
       "",
       {"fresh.png"}},
      {"only names ending exactly in .png count; hidden files are skipped",
       {{"a.PNG", 1, 200000}, {".x.png", 1, 200000}, {"b.png.bak", 1, 200000}},
       "",
       {".x.png", "a.PNG", "b.png.bak"}},
      {"no readable date counts as the oldest",
       {{"dead.png", 0, -1}, {"live.png", 1, 60}},
       "",
       {"live.png"}},
  };
  int n = 0;
  for (const PruneCase& c : cases) {
    SCOPED_TRACE(c.what);
    const QString folder = QDir::homePath() + QStringLiteral("/prune%1").arg(n++);
    ASSERT_TRUE(QDir().mkpath(folder));
    for (const ShotFile& shot : c.files) makeShot(folder, shot, now);
    const std::optional<QString> protecting =
        c.protecting.isEmpty() ? std::nullopt : std::optional<QString>(folder + QStringLiteral("/./") + c.protecting);
    CaptureService::pruneShots(folder, protecting, now);
    QStringList left = QDir(folder).entryList(QDir::Files | QDir::Hidden | QDir::System);
    left.sort();
    EXPECT_EQ(left, c.survivors);
  }
  const QString log = QString::fromUtf8(testenv::readFile(DebugLog::logFile()));
  EXPECT_TRUE(log.contains(QStringLiteral("apagados"))) << log.toStdString();
  EXPECT_TRUE(log.contains(QStringLiteral("restantes_kb"))) << log.toStdString();
}

TEST(Shots, PixelSizeTruncatesAndNeverGoesBelowOne) {
  EXPECT_EQ(CaptureService::pixelSize(QSizeF(100.7, 50), 2.0), QSize(201, 100));
  EXPECT_EQ(CaptureService::pixelSize(QSizeF(0.2, 0.4), 2.0), QSize(1, 1));
  EXPECT_EQ(CaptureService::captureScale(nullptr), 2.0);
}

TEST(Shots, TinyRegionGivesNoImage) {
  bool answered = false;
  std::optional<QImage> got = QImage(1, 1, QImage::Format_RGB32);
  CaptureService::captureRegion(QRectF(10, 10, 0.5, 100), {}, [&](std::optional<QImage> image) {
    answered = true;
    got = image;
  });
  EXPECT_FALSE(answered);  // never inside the call
  ASSERT_TRUE(testenv::waitUntil([&] { return answered; }));
  EXPECT_FALSE(got);
}

// The installed window hider takes our windows off for the grab, keeping the ones asked for, and
// brings them back before the caller hears of the image; without hidden windows nothing is restored.
TEST(Shots, CaptureHidesThroughTheInstalledHiderAndRestoresBeforeAnswering) {
  QStringList events;
  QSet<quint64> kept;
  bool hides = true;
  CaptureService::setWindowHider([&](const QSet<quint64>& keep) -> std::function<void()> {
    events << "hide";
    kept = keep;
    if (!hides) return {};
    return [&] { events << "restore"; };
  });
  const auto capture = [&] {
    bool answered = false;
    CaptureService::captureRegion(QRectF(0, 0, 20, 20), {7, 9}, [&](std::optional<QImage>) {
      events << "answer";
      answered = true;
    });
    return testenv::waitUntil([&] { return answered; });
  };
  ASSERT_TRUE(capture());
  EXPECT_EQ(kept, (QSet<quint64>{7, 9}));
  EXPECT_EQ(events, (QStringList{"hide", "restore", "answer"}));
  events.clear();
  hides = false;
  ASSERT_TRUE(capture());
  EXPECT_EQ(events, (QStringList{"hide", "answer"}));
  CaptureService::setWindowHider({});
}

}  // namespace

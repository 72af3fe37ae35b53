#include "screen/capture_service.h"

#include <map>

#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QPixmap>
#include <QPointer>
#include <QScreen>
#include <QTimer>
#include <QUuid>
#include <algorithm>
#include <cerrno>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <deque>
#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "kit/answer_later.h"
#include "kit/app_screen.h"
#include "kit/atomic_file_writer.h"
#include "kit/debug_log.h"
#include "kit/paths.h"
#include "screen/text_recognizer.h"

namespace CaptureService {
namespace {

// Captures run one after another: a second one while windows are hidden would see them missing
// and then bring them back too early.
struct CaptureQueue {
  std::deque<std::function<void()>> jobs;
  bool busy = false;
};

CaptureQueue& captureQueue() {
  static CaptureQueue queue;
  return queue;
}

WindowHider& windowHider() {
  static WindowHider hider;
  return hider;
}

std::map<const void*, std::function<QSet<quint64>()>>& alwaysKept() {
  static std::map<const void*, std::function<QSet<quint64>()>> kept;
  return kept;
}

void runNextCapture() {
  CaptureQueue& queue = captureQueue();
  if (queue.busy || queue.jobs.empty()) return;
  queue.busy = true;
  std::function<void()> job = std::move(queue.jobs.front());
  queue.jobs.pop_front();
  job();
}

void finishCapture() {
  captureQueue().busy = false;
  runNextCapture();
}

void captureError(const QString& why) {
  DebugLog::event(QStringLiteral("capture_failed"), {{QStringLiteral("err"), why}});
}

// The grab itself, of `rect` (screen points) on `screen`, at the screen's scale.
std::optional<QImage> grab(QScreen* screen, const QRectF& rect) {
  const double scale = captureScale(screen);
  const QRect bound = rect.toAlignedRect();
  const QPoint origin = screen->geometry().topLeft();
  const QPixmap pixels =
      screen->grabWindow(0, origin.x() + bound.x(), origin.y() + bound.y(), bound.width(), bound.height());
  if (pixels.isNull()) {
    captureError(QStringLiteral("grab returned no image"));
    return std::nullopt;
  }
  const QSize size = pixelSize(rect.size(), scale);
  const QPoint offset(static_cast<int>(std::floor((rect.x() - bound.x()) * scale)),
                      static_cast<int>(std::floor((rect.y() - bound.y()) * scale)));
  QImage image = pixels.toImage().copy(QRect(offset, size)).convertToFormat(QImage::Format_RGB32);
  image.setDevicePixelRatio(1);
  return image;
}

void capture(std::optional<QRectF> region, const QSet<quint64>& keep, ImageHandler done) {
  captureQueue().jobs.push_back([region, keep, done = std::move(done)]() mutable {
    QScreen* screen = AppScreen::current();
    if (!screen) {
      captureError(QStringLiteral("no screen"));
      answerLater(std::move(done), std::optional<QImage>());
      return finishCapture();
    }
    QSet<quint64> kept = keep;
    for (const auto& [owner, windows] : alwaysKept()) kept.unite(windows());
    std::function<void()> restore = windowHider() ? windowHider()(kept) : std::function<void()>();
    QPointer<QScreen> target(screen);
    // Without hidden windows there is nothing to repaint: grab on the next turn.
    const int settle = restore ? settleMs : 0;
    QTimer::singleShot(settle, qApp, [restore, target, region, done = std::move(done)] {
      std::optional<QImage> image;
      if (target)
        image = grab(target, region.value_or(QRectF(QPointF(0, 0), target->geometry().size())));
      else
        captureError(QStringLiteral("screen went away"));
      if (restore) restore();
      done(image);
      finishCapture();
    });
  });
  runNextCapture();
}

bool isShotName(const QString& name) {
  return !name.startsWith(QLatin1Char('.')) && name.endsWith(QStringLiteral(".png"));
}

QString canonicalOrClean(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? QDir::cleanPath(QFileInfo(path).absoluteFilePath()) : canonical;
}

void saveError(const QString& why) {
  DebugLog::event(QStringLiteral("shot_save_failed"), {{QStringLiteral("err"), why}});
}

}  // namespace

void setWindowHider(WindowHider hider) { windowHider() = std::move(hider); }

void setAlwaysKept(const void* owner, std::function<QSet<quint64>()> windows) {
  if (windows)
    alwaysKept()[owner] = std::move(windows);
  else
    alwaysKept().erase(owner);
}

double captureScale(const QScreen* screen) { return screen ? screen->devicePixelRatio() : 2.0; }

QSize pixelSize(const QSizeF& points, double scale) {
  const auto side = [scale](qreal v) { return std::max(1, static_cast<int>(std::trunc(v * scale))); };
  return {side(points.width()), side(points.height())};
}

void captureRegion(const QRectF& rect, const QSet<quint64>& keep, ImageHandler done) {
  if (rect.width() < 1 || rect.height() < 1) return answerLater(std::move(done), std::optional<QImage>());
  capture(rect, keep, std::move(done));
}

void captureScreen(const QSet<quint64>& keep, ImageHandler done) { capture(std::nullopt, keep, std::move(done)); }

QString shotsFolder() { return Paths::stateFile(QStringLiteral("shots")); }

QString shotStamp(const QDateTime& at) { return at.toUTC().toString(QStringLiteral("yyyy-MM-dd'T'HHmmss")); }

std::optional<QString> writePNG(const QByteArray& data, const QDateTime& at, const QString& prefix) {
  const QString folder = shotsFolder();
  if (!Paths::ensureStateDirectory() || !Paths::makePrivateDirectory(folder)) {
    saveError(QStringLiteral("cannot create %1").arg(folder));
    return std::nullopt;
  }
  ::chmod(QFile::encodeName(folder).constData(), 0700);
  // Written whole under a hidden name first (pruning skips it), then moved to the first free name.
  const QString temporary =
      folder + QStringLiteral("/.") + QUuid::createUuid().toString(QUuid::WithoutBraces) + QStringLiteral(".tmp");
  QString error;
  if (!AtomicFileWriter::write(temporary, data, {0600, false, false}, &error)) {
    saveError(error);
    return std::nullopt;
  }
  const QString base = folder + u'/' + prefix + u'-' + shotStamp(at);
  const QByteArray from = QFile::encodeName(temporary);
  for (int n = 1;; ++n) {
    const QString path = base + (n == 1 ? QString() : u'-' + QString::number(n)) + QStringLiteral(".png");
    if (::renameat2(AT_FDCWD, from.constData(), AT_FDCWD, QFile::encodeName(path).constData(), RENAME_NOREPLACE) == 0) {
      pruneShots(folder, path, QDateTime::currentDateTime());
      return path;
    }
    if (errno != EEXIST) {
      saveError(QString::fromLocal8Bit(std::strerror(errno)));
      QFile::remove(temporary);
      return std::nullopt;
    }
  }
}

void pruneShots(const QString& folder, const std::optional<QString>& protecting, const QDateTime& now) {
  struct Shot {
    QByteArray name;
    qint64 modified = 0;  // ms since the epoch; unreadable: the oldest
    bool dated = false;
    qint64 size = 0;
  };
  // One stat per entry, straight from the folder: a full folder is pruned after every write.
  DIR* dir = ::opendir(QFile::encodeName(folder).constData());
  if (!dir) return;
  const int fd = ::dirfd(dir);
  QList<Shot> shots;
  while (const dirent* entry = ::readdir(dir)) {
    const QByteArray name(entry->d_name);
    if (!isShotName(QFile::decodeName(name))) continue;
    struct stat st{};
    Shot shot{name};
    if (::fstatat(fd, entry->d_name, &st, 0) == 0) {
      if (!S_ISREG(st.st_mode)) continue;
      shot.modified = qint64(st.st_mtim.tv_sec) * 1000 + st.st_mtim.tv_nsec / 1000000;
      shot.dated = true;
      shot.size = st.st_size;
    }
    shots.append(shot);
  }
  std::stable_sort(shots.begin(), shots.end(), [](const Shot& a, const Shot& b) {
    if (!a.dated) return false;
    return !b.dated || a.modified > b.modified;
  });
  const QString kept = protecting ? canonicalOrClean(*protecting) : QString();
  const QString prefix = canonicalOrClean(folder) + u'/';
  const qint64 nowMs = now.toMSecsSinceEpoch();
  qint64 total = 0;
  int deleted = 0;
  for (const Shot& shot : shots) {
    if (protecting && prefix + QFile::decodeName(shot.name) == kept) {
      total += shot.size;
      continue;
    }
    const bool old = !shot.dated || nowMs - shot.modified > maxShotAgeSeconds * 1000;
    if (old || total + shot.size > maxShotBytes) {
      ::unlinkat(fd, shot.name.constData(), 0);  // a failure leaves it; the walk goes on
      ++deleted;
    } else {
      total += shot.size;
    }
  }
  ::closedir(dir);
  if (deleted > 0)
    DebugLog::event(QStringLiteral("shots_pruned"), {{QStringLiteral("apagados"), QString::number(deleted)},
                                                     {QStringLiteral("restantes_kb"), QString::number(total / 1024)}});
}

void ocr(const QImage& image, std::function<void(QString)> done, QObject* context) {
  TextRecognizer::shared().recognize(image, std::move(done), context);
}

}  // namespace CaptureService

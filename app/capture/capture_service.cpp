#include "capture/capture_service.h"

#include <QDir>
#include <QFileInfo>

#include "support/kit/atomic_file_writer.h"
#include "support/kit/paths.h"

namespace CaptureService {

QString shotsFolder() { return Paths::stateFile(QStringLiteral("shots")); }

std::optional<QString> writePNG(const QByteArray& data, const QDateTime& at, const QString& prefix) {
  const QString folder = shotsFolder();
  if (!Paths::ensureStateDirectory() || !Paths::makePrivateDirectory(folder)) return std::nullopt;
  const QString stamp = at.toLocalTime().toString(QStringLiteral("yyyyMMdd-HHmmss-zzz"));
  QString path = folder + u'/' + prefix + u'-' + stamp + QStringLiteral(".png");
  for (int n = 2; QFileInfo::exists(path); ++n)
    path = folder + u'/' + prefix + u'-' + stamp + u'-' + QString::number(n) + QStringLiteral(".png");
  if (!AtomicFileWriter::write(path, data)) return std::nullopt;
  pruneShots(folder, path, QDateTime::currentDateTime());
  return path;
}

void pruneShots(const QString& folder, const std::optional<QString>& protecting, const QDateTime& now) {
  QDir dir(folder);
  if (!dir.exists()) return;
  const QFileInfoList shots = dir.entryInfoList({QStringLiteral("*.png")}, QDir::Files, QDir::Time);
  qint64 total = 0;
  for (const QFileInfo& shot : shots) {
    if (protecting && shot.absoluteFilePath() == QFileInfo(*protecting).absoluteFilePath()) {
      total += shot.size();
      continue;
    }
    const bool old = shot.lastModified().secsTo(now) > maxShotAgeSeconds;
    if (old || total + shot.size() > maxShotBytes) QFile::remove(shot.absoluteFilePath());
    else total += shot.size();
  }
}

}  // namespace CaptureService

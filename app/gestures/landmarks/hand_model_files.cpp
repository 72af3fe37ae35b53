#include "gestures/landmarks/hand_model_files.h"

#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QFileInfo>

namespace {

// The largest model file read (the full landmark model has 5.5 MB).
constexpr qint64 handModelMaximumBytes = 64 * 1024 * 1024;

}  // namespace

std::optional<QByteArray> HandModelFile::read(QString* error) const {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) {
    if (error) *error = QStringLiteral("%1: %2").arg(path, file.errorString());
    return std::nullopt;
  }
  if (file.size() > handModelMaximumBytes) {
    if (error) *error = QStringLiteral("%1: too large for a hand model").arg(path);
    return std::nullopt;
  }
  QByteArray bytes = file.readAll();
  if (QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex() != sha256) {
    if (error) *error = QStringLiteral("%1: not the expected model (SHA-256 differs)").arg(path);
    return std::nullopt;
  }
  return bytes;
}

HandModelFiles HandModelFiles::in(const QString& folder, bool lite) {
  const QDir dir(folder);
  if (lite)
    return {{dir.filePath(QStringLiteral("palm_detection_lite.tflite")),
             QByteArrayLiteral("e9a4aaddf90dda56a87235303cf00e4c2d3fb28725f68fd88772997dac905c18")},
            {dir.filePath(QStringLiteral("hand_landmark_lite.tflite")),
             QByteArrayLiteral("d7fde8ac11f8ce03f8663775bfc323f4fc9f2a38062b4f4efa142874ef5b2a48")}};
  return {{dir.filePath(QStringLiteral("palm_detection_full.tflite")),
           QByteArrayLiteral("2f25e740121983f68ffc05f99991d524dc0ea812134f6316a26125816941ee85")},
          {dir.filePath(QStringLiteral("hand_landmark_full.tflite")),
           QByteArrayLiteral("8c026882c9ec059ce0f8e75266bee5a9a23c341a40e0000df755374d3d1b9b68")}};
}

QString HandModelFiles::installedFolder() {
  return QDir(QCoreApplication::applicationDirPath()).filePath(QStringLiteral("../share/ambrel/hand-models"));
}

bool HandModelFiles::present() const { return QFileInfo(palm.path).isFile() && QFileInfo(landmark.path).isFile(); }

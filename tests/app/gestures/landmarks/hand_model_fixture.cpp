#include "hand_model_fixture.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QFile>

#include "support/build_paths.h"

namespace handmodels {

QString folder() { return QDir(QString::fromUtf8(testenv::executableFolder())).filePath(QStringLiteral("../share/ambrel/hand-models")); }

QByteArray read(const QString& name) {
  QFile file(QDir(folder()).filePath(name));
  if (!file.open(QIODevice::ReadOnly)) {
    ADD_FAILURE() << "hand model " << name.toStdString() << " is not installed in " << folder().toStdString()
                  << ": the build fetches it with scripts/fetch-hand-models.sh (npm must reach its registry)";
    return {};
  }
  return file.readAll();
}

}  // namespace handmodels

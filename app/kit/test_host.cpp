#include "kit/test_host.h"

#include <QCoreApplication>
#include <QDir>

#include <unistd.h>

namespace TestHost {

bool isRunning() { return qEnvironmentVariableIsSet("AMBREL_TEST_HOST"); }

QString scratchFile(const QString& name) {
  const QString folder =
      QDir(QDir::tempPath()).filePath(QStringLiteral("ambrel-tests-") + QString::number(::getpid()));
  QDir().mkpath(folder);
  return QDir(folder).filePath(name);
}

}  // namespace TestHost

#include "kit/settings_file_check.h"

#include <QCoreApplication>
#include <QFile>
#include <QStandardPaths>
#include <cerrno>
#include <sys/stat.h>

#include "kit/corrupt_store.h"

namespace SettingsFileCheck {
namespace {

QString& setAside() {
  static QString aside;
  return aside;
}

}  // namespace

QString path() {
  return QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) + QLatin1Char('/') +
         QCoreApplication::organizationName() + QLatin1Char('/') + QCoreApplication::applicationName() +
         QStringLiteral(".conf");
}

QString setAsideUnlessRegular() {
  const QString file = path();
  struct stat st{};
  // stat follows a link, as QSettings' read does: a link to a regular file is kept.
  if (::stat(QFile::encodeName(file).constData(), &st) != 0 || S_ISREG(st.st_mode)) return {};
  setAside() = CorruptStore::moveAside(file);
  return setAside();
}

void tellIfSetAside() {
  if (!setAside().isEmpty()) CorruptStore::notifyOnce(path(), setAside());
}

}  // namespace SettingsFileCheck

#include "kit/corrupt_store.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QSet>

#include <cstdio>

#include "kit/debug_log.h"

namespace CorruptStore {
namespace {

std::function<void(const QString&, const QString&)>& notifier() {
  static std::function<void(const QString&, const QString&)> instance;
  return instance;
}

QSet<QString>& told() {
  static QSet<QString> instance;
  return instance;
}

// "cockpit.json" -> "cockpit"; the aside name always ends in ".corrupt.json".
QString baseName(const QFileInfo& info) {
  const QString name = info.fileName();
  return name.endsWith(QLatin1String(".json")) ? name.left(name.size() - 5) : name;
}

}  // namespace

QString asidePath(const QString& path) {
  const QFileInfo info(path);
  const QString stamp = QDateTime::currentDateTime().toString(QStringLiteral("yyyyMMdd'T'HHmmss"));
  const QString stem = info.absolutePath() + QLatin1Char('/') + baseName(info) + QLatin1Char('.') + stamp;
  QString candidate = stem + QStringLiteral(".corrupt.json");
  for (int n = 2; QFileInfo::exists(candidate); ++n)
    candidate = stem + QLatin1Char('-') + QString::number(n) + QStringLiteral(".corrupt.json");
  return candidate;
}

QString moveAside(const QString& path) {
  const QString aside = asidePath(path);
  // rename(2) moves what is at the path itself: a FIFO, a socket or a symbolic link (even a
  // dangling one) is renamed, never its target.
  if (::rename(QFile::encodeName(path).constData(), QFile::encodeName(aside).constData()) != 0) return {};
  DebugLog::event(QStringLiteral("store_corrupt"),
                  {{QStringLiteral("file"), path}, {QStringLiteral("aside"), aside}});
  return aside;
}

QString copyAside(const QString& path) {
  const QString aside = asidePath(path);
  if (!QFile::copy(path, aside)) return {};
  DebugLog::event(QStringLiteral("store_corrupt"),
                  {{QStringLiteral("file"), path}, {QStringLiteral("copy"), aside}});
  return aside;
}

void setNotifier(std::function<void(const QString&, const QString&)> fn) { notifier() = std::move(fn); }

void notifyOnce(const QString& store, const QString& aside) {
  if (markTold(store) && notifier()) notifier()(store, aside);
}

bool markTold(const QString& store) {
  if (told().contains(store)) return false;
  told().insert(store);
  return true;
}

}  // namespace CorruptStore

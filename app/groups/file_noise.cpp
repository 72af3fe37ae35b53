#include "groups/file_noise.h"

namespace FileNoise {

const QSet<QString>& directories() {
  static const QSet<QString> set{".git",  ".svn",   "node_modules", ".build", "build",      "DerivedData", ".next",
                                 "dist",  "Pods",  ".venv",        "venv",   "__pycache__", ".gradle",     "target",
                                 ".cache", ".turbo", ".swiftpm",   "vendor", ".terraform"};
  return set;
}

const QSet<QString>& names() {
  static const QSet<QString> set{"package-lock.json", "yarn.lock", "pnpm-lock.yaml", "Podfile.lock",
                                 "Cargo.lock",        "poetry.lock", "Package.resolved", ".DS_Store"};
  return set;
}

const QStringList& suffixes() {
  static const QStringList list{".lock", ".log", ".tmp", ".swp", ".swo", "~",   ".orig",
                                ".rej",  ".pyc", ".o",   ".class", ".DS_Store", "-wal", "-shm"};
  return list;
}

const QStringList& tempPrefixes() {
  static const QStringList list{".dat.nosync", ".#", "#"};
  return list;
}

const QStringList& tempFragments() {
  static const QStringList list{".nosync", ".sb-"};
  return list;
}

bool isNoise(const QString& path) {
  QStringView trimmed(path);
  while (trimmed.size() > 1 && trimmed.endsWith(u'/')) trimmed.chop(1);
  const qsizetype slash = trimmed.lastIndexOf(u'/');
  const QString name = (slash >= 0 && trimmed.size() > 1) ? trimmed.mid(slash + 1).toString() : trimmed.toString();
  if (names().contains(name)) return true;
  for (const QString& suffix : suffixes())
    if (name.endsWith(suffix)) return true;
  for (const QString& prefix : tempPrefixes())
    if (name.startsWith(prefix)) return true;
  for (const QString& fragment : tempFragments())
    if (name.contains(fragment)) return true;
  for (const QStringView component : QStringView(path).split(u'/', Qt::SkipEmptyParts))
    if (directories().contains(component.toString())) return true;
  return false;
}

}  // namespace FileNoise

#include "kit/desktop/desktop_applications.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QMimeDatabase>
#include <QSet>

#include "kit/bounded_file.h"
#include "kit/desktop/desktop_entry_launcher.h"
#include "kit/paths.h"

namespace DesktopApplications {
namespace {

QStringList pathList(const char* variable, const QStringList& fallback) {
  QStringList out;
  for (const QString& p : qEnvironmentVariable(variable).split(u':', Qt::SkipEmptyParts))
    if (QDir::isAbsolutePath(p)) out << QDir::cleanPath(p);
  return out.isEmpty() ? fallback : out;
}

QString homeOr(const char* variable, const QString& relative) {
  const QString value = qEnvironmentVariable(variable);
  if (!value.isEmpty() && QDir::isAbsolutePath(value)) return QDir::cleanPath(value);
  return QDir(Paths::home()).filePath(relative);
}

QStringList dataFolders() {
  return QStringList{homeOr("XDG_DATA_HOME", QStringLiteral(".local/share"))} +
         pathList("XDG_DATA_DIRS", {QStringLiteral("/usr/local/share"), QStringLiteral("/usr/share")});
}

struct Associations {
  QStringList defaults;
  QStringList added;
  QSet<QString> removed;
};

// The three groups of one mimeapps.list for one type.
void readMimeapps(const QString& file, const QString& mimeType, Associations& into) {
  const std::optional<QByteArray> bytes = BoundedFile::read(file, DesktopEntry::fileLimit);
  if (!bytes) return;
  QString group;
  for (const QByteArray& raw : bytes->split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      group = line;
      continue;
    }
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0 || line.left(eq).trimmed() != mimeType) continue;
    const QStringList ids = line.mid(eq + 1).split(u';', Qt::SkipEmptyParts);
    if (group == QLatin1String("[Default Applications]")) into.defaults << ids;
    else if (group == QLatin1String("[Added Associations]")) into.added << ids;
    else if (group == QLatin1String("[Removed Associations]"))
      for (const QString& id : ids) into.removed.insert(id);
  }
}

// Every installed entry by id, the most important folder winning, in folder then name order.
std::vector<DesktopEntry> installedEntries(const QString& localeId) {
  std::vector<DesktopEntry> out;
  QSet<QString> seen;
  for (const QString& folder : applicationFolders()) {
    QStringList files;
    QDirIterator it(folder, {QStringLiteral("*.desktop")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext()) files << it.next();
    files.sort();
    for (const QString& file : files) {
      const QString id = QDir(folder).relativeFilePath(file).replace(u'/', u'-');
      if (seen.contains(id)) continue;
      seen.insert(id);  // a hidden entry still hides the same id in later folders
      if (auto entry = DesktopEntry::read(file, id, localeId)) out.push_back(std::move(*entry));
    }
  }
  return out;
}

bool usable(const DesktopEntry& entry) {
  if (entry.hidden || entry.noDisplay) return false;
  return entry.tryExec.isEmpty() || !DesktopEntryLauncher::resolveProgram(entry.tryExec).isEmpty();
}

}  // namespace

QStringList applicationFolders() {
  QStringList out;
  for (const QString& d : dataFolders()) out << QDir(d).filePath(QStringLiteral("applications"));
  return out;
}

QStringList mimeappsFiles() {
  QStringList out;
  out << QDir(homeOr("XDG_CONFIG_HOME", QStringLiteral(".config"))).filePath(QStringLiteral("mimeapps.list"));
  for (const QString& d : pathList("XDG_CONFIG_DIRS", {QStringLiteral("/etc/xdg")}))
    out << QDir(d).filePath(QStringLiteral("mimeapps.list"));
  for (const QString& d : applicationFolders()) out << QDir(d).filePath(QStringLiteral("mimeapps.list"));
  return out;
}

std::vector<DesktopEntry> forMimeType(const QString& mimeType, const QString& localeId) {
  const std::vector<DesktopEntry> installed = installedEntries(localeId);
  QHash<QString, const DesktopEntry*> byId;
  for (const DesktopEntry& e : installed) byId.insert(e.id, &e);

  QStringList types{mimeType};
  const QMimeType known = QMimeDatabase().mimeTypeForName(mimeType);
  if (known.isValid())
    for (const QString& parent : known.allAncestors())
      if (!types.contains(parent)) types << parent;

  std::vector<DesktopEntry> out;
  QSet<QString> taken;
  auto take = [&](const QString& id) {
    const DesktopEntry* entry = byId.value(id);
    if (!entry || taken.contains(id) || !usable(*entry)) return false;
    taken.insert(id);
    out.push_back(*entry);
    return true;
  };
  for (const QString& type : types) {
    Associations associations;
    for (const QString& file : mimeappsFiles()) readMimeapps(file, type, associations);
    for (const QString& id : associations.defaults)
      if (take(id)) break;  // one default handler: the first one installed
    for (const QString& id : associations.added)
      if (!associations.removed.contains(id)) take(id);
    for (const DesktopEntry& entry : installed)
      if (entry.mimeTypes.contains(type) && !associations.removed.contains(entry.id)) take(entry.id);
  }
  return out;
}

QString mimeTypeOf(const QString& path, bool asFolder) {
  if (asFolder) return QStringLiteral("inode/directory");
  return QMimeDatabase().mimeTypeForFile(path).name();
}

}  // namespace DesktopApplications

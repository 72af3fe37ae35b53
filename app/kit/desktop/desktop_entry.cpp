#include "kit/desktop/desktop_entry.h"

#include <QFile>
#include <QUrl>

#include "kit/bounded_file.h"

namespace {

// The general escapes of a desktop-entry value: \s \n \t \r \\ (others are kept as written,
// so the Exec quoting escapes reach splitExec intact).
QString unescapeValue(const QString& raw) {
  QString out;
  out.reserve(raw.size());
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const QChar c = raw.at(i);
    if (c != u'\\' || i + 1 >= raw.size()) {
      out += c;
      continue;
    }
    const QChar next = raw.at(++i);
    if (next == u's') out += u' ';
    else if (next == u'n') out += u'\n';
    else if (next == u't') out += u'\t';
    else if (next == u'r') out += u'\r';
    else if (next == u'\\') out += u'\\';
    else out += QStringLiteral("\\") + next;
  }
  return out;
}

// A string list value: items separated by ';', "\;" standing for a literal semicolon.
QStringList splitList(const QString& raw) {
  QStringList out;
  QString current;
  for (qsizetype i = 0; i < raw.size(); ++i) {
    const QChar c = raw.at(i);
    if (c == u'\\' && i + 1 < raw.size() && raw.at(i + 1) == u';') {
      current += u';';
      ++i;
    } else if (c == u';') {
      if (!current.isEmpty()) out << current;
      current.clear();
    } else {
      current += c;
    }
  }
  if (!current.isEmpty()) out << current;
  return out;
}

bool isTrue(const QString& value) { return value.trimmed() == QLatin1String("true"); }

}  // namespace

std::optional<DesktopEntry> DesktopEntry::read(const QString& path, const QString& id,
                                               const QString& localeId) {
  // Any program of the user's can write the applications folders: read without blocking, capped.
  const std::optional<QByteArray> bytes = BoundedFile::read(path, DesktopEntry::fileLimit);
  if (!bytes) return std::nullopt;
  QHash<QString, QString> values;
  bool inMainGroup = false;
  for (const QByteArray& raw : bytes->split('\n')) {
    const QString line = QString::fromUtf8(raw).trimmed();
    if (line.isEmpty() || line.startsWith(u'#')) continue;
    if (line.startsWith(u'[')) {
      inMainGroup = line == QLatin1String("[Desktop Entry]");
      continue;
    }
    if (!inMainGroup) continue;
    const qsizetype eq = line.indexOf(u'=');
    if (eq <= 0) continue;
    const QString key = line.left(eq).trimmed();
    if (!values.contains(key)) values.insert(key, line.mid(eq + 1).trimmed());
  }
  if (values.value(QStringLiteral("Type")) != QLatin1String("Application")) return std::nullopt;

  DesktopEntry entry;
  entry.id = id;
  entry.path = path;
  const QString language = localeId.section(u'_', 0, 0);
  for (const QString& key : {QStringLiteral("Name[%1]").arg(localeId),
                             QStringLiteral("Name[%1]").arg(language), QStringLiteral("Name")}) {
    if (values.contains(key)) {
      entry.name = unescapeValue(values.value(key));
      break;
    }
  }
  entry.icon = unescapeValue(values.value(QStringLiteral("Icon")));
  entry.exec = unescapeValue(values.value(QStringLiteral("Exec")));
  entry.tryExec = unescapeValue(values.value(QStringLiteral("TryExec")));
  entry.workingDirectory = unescapeValue(values.value(QStringLiteral("Path")));
  entry.mimeTypes = splitList(values.value(QStringLiteral("MimeType")));
  entry.hidden = isTrue(values.value(QStringLiteral("Hidden")));
  entry.noDisplay = isTrue(values.value(QStringLiteral("NoDisplay")));
  if (entry.exec.isEmpty()) return std::nullopt;
  if (entry.name.isEmpty()) entry.name = id.chopped(id.endsWith(QLatin1String(".desktop")) ? 8 : 0);
  return entry;
}

std::optional<QStringList> DesktopEntry::splitExec(const QString& exec) {
  QStringList out;
  QString current;
  bool inArgument = false;
  bool quoted = false;
  for (qsizetype i = 0; i < exec.size(); ++i) {
    const QChar c = exec.at(i);
    if (quoted) {
      if (c == u'\\' && i + 1 < exec.size()) {
        const QChar next = exec.at(i + 1);
        if (next == u'"' || next == u'`' || next == u'$' || next == u'\\') {
          current += next;
          ++i;
          continue;
        }
      }
      if (c == u'"') {
        quoted = false;
      } else {
        current += c;
      }
      continue;
    }
    if (c == u'"') {
      quoted = true;
      inArgument = true;
    } else if (c == u' ' || c == u'\t' || c == u'\n') {
      if (inArgument) out << current;
      current.clear();
      inArgument = false;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inArgument) out << current;
  if (out.isEmpty()) return std::nullopt;
  return out;
}

std::optional<QStringList> DesktopEntry::commandLine(const QStringList& files) const {
  const std::optional<QStringList> split = splitExec(exec);
  if (!split) return std::nullopt;
  QStringList urls;
  for (const QString& f : files) urls << QUrl::fromLocalFile(f).toString(QUrl::FullyEncoded);

  QStringList out;
  for (const QString& argument : *split) {
    if (argument == QLatin1String("%F")) {
      out << files;
    } else if (argument == QLatin1String("%U")) {
      out << urls;
    } else if (argument == QLatin1String("%f") || argument == QLatin1String("%u")) {
      if (!files.isEmpty()) out << (argument == QLatin1String("%f") ? files.first() : urls.first());
    } else if (argument == QLatin1String("%i")) {
      if (!icon.isEmpty()) out << QStringLiteral("--icon") << icon;
    } else {
      // Codes inside a longer argument: filled in place; the result stays one argument.
      QString expanded;
      for (qsizetype i = 0; i < argument.size(); ++i) {
        const QChar c = argument.at(i);
        if (c != u'%' || i + 1 >= argument.size()) {
          expanded += c;
          continue;
        }
        const QChar code = argument.at(++i);
        if (code == u'%') expanded += u'%';
        else if (code == u'c') expanded += name;
        else if (code == u'k') expanded += path;
        else if (code == u'f' && !files.isEmpty()) expanded += files.first();
        else if (code == u'u' && !urls.isEmpty()) expanded += urls.first();
        // %d %D %n %N %v %m and unknown codes are dropped.
      }
      if (!expanded.isEmpty() || argument.isEmpty()) out << expanded;
    }
  }
  if (out.isEmpty()) return std::nullopt;
  return out;
}

#include "kit/localization_manager.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <optional>

namespace {

// Loads every JSON table file of one language folder; a folder that is missing gives nothing.
std::optional<QHash<QString, QString>> loadTable(const QString& folder) {
  QDir dir(folder);
  if (!dir.exists()) return std::nullopt;
  QHash<QString, QString> table;
  const QStringList files = dir.entryList({QStringLiteral("*.json")}, QDir::Files, QDir::Name);
  for (const QString& name : files) {
    QFile file(dir.filePath(name));
    if (!file.open(QIODevice::ReadOnly)) continue;
    const QJsonObject object = QJsonDocument::fromJson(file.readAll()).object();
    for (auto it = object.begin(); it != object.end(); ++it)
      if (it.value().isString()) table.insert(it.key(), it.value().toString());
  }
  return table;
}

}  // namespace

LocalizationManager& LocalizationManager::shared() {
  static LocalizationManager* instance = new LocalizationManager(QStringLiteral(":/i18n"));
  return *instance;
}

LocalizationManager::LocalizationManager(const QString& root, QObject* parent) : QObject(parent) {
  for (UILanguage language : UILanguages::allCases) {
    if (auto table = loadTable(root + QLatin1Char('/') + UILanguages::code(language)))
      tables_.emplace(language, std::move(*table));
  }
}

QString LocalizationManager::localizedString(const QString& key, const QString& defaultValue) const {
  const auto table = tables_.find(current_);
  if (table == tables_.end()) return defaultValue;
  const auto it = table->second.constFind(key);
  if (it == table->second.constEnd() || *it == key) return defaultValue;
  return *it;
}

void LocalizationManager::setCurrentLanguage(UILanguage language) {
  if (language == current_) return;
  current_ = language;
  Q_EMIT currentLanguageChanged(language);
}

namespace {

bool isFormatDigit(QChar c) { return c >= u'0' && c <= u'9'; }

qsizetype skipFormatDigits(QStringView text, qsizetype at) {
  while (at < text.size() && isFormatDigit(text[at])) ++at;
  return at;
}

struct FormatConversion {
  qsizetype end = 0;         // just past the conversion character
  int position = 0;          // the "N$" position, 0 when none
  bool isPercent = false;    // "%%" (with any flags between)
};

// One printf conversion starting at the '%' at `at`: an optional "N$" position, flags, width,
// precision, a length modifier (the first of hh, h, ll, l, q, z, t, j that a conversion character
// follows) and the conversion character. None when the text there is no conversion.
std::optional<FormatConversion> formatConversionAt(QStringView text, qsizetype at) {
  static const QString conversions = QStringLiteral("diuxXfFeEgGsc@%");
  FormatConversion found;
  qsizetype i = at + 1;
  if (const qsizetype digits = skipFormatDigits(text, i); digits > i && digits < text.size() && text[digits] == u'$') {
    found.position = text.mid(i, digits - i).toInt();
    if (found.position == 0) found.position = -1;  // "0$" names no argument
    i = digits + 1;
  }
  while (i < text.size() && QStringView(u"-+ 0#").contains(text[i])) ++i;
  i = skipFormatDigits(text, i);
  if (i + 1 < text.size() && text[i] == u'.' && isFormatDigit(text[i + 1])) i = skipFormatDigits(text, i + 1);
  for (const char16_t* modifier : {u"hh", u"h", u"ll", u"l", u"q", u"z", u"t", u"j", u""}) {
    const QStringView length(modifier);
    if (!text.mid(i).startsWith(length)) continue;
    const qsizetype character = i + length.size();
    if (character >= text.size() || !conversions.contains(text[character])) continue;
    found.end = character + 1;
    found.isPercent = text[character] == u'%';
    return found;
  }
  return std::nullopt;
}

}  // namespace

// Scanned by hand: formats are filled for every row and tick, and a regular expression per call
// cost more than the rest of a row's texts.
QString printfFormat(const QString& format, const QStringList& arguments) {
  const QStringView text(format);
  QString out;
  out.reserve(format.size() + 16);
  qsizetype last = 0;
  int next = 0;
  for (qsizetype at = text.indexOf(u'%'); at >= 0; at = text.indexOf(u'%', at)) {
    const std::optional<FormatConversion> conversion = formatConversionAt(text, at);
    if (!conversion) {
      ++at;
      continue;
    }
    out += text.mid(last, at - last);
    last = at = conversion->end;
    if (conversion->isPercent) {
      out += u'%';
      continue;
    }
    const int index = conversion->position == 0 ? next++ : conversion->position - 1;
    out += arguments.value(index);
  }
  out += text.mid(last);
  return out;
}

QString localizedCount(const QString& key, qint64 count, const QStringList& arguments) {
  const QString plural = localized(key);
  const QString text = count == 1 ? LocalizationManager::shared().localizedString(key + QStringLiteral(" One"), plural) : plural;
  return printfFormat(text, arguments);
}

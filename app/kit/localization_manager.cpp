#include "kit/localization_manager.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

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

QString printfFormat(const QString& format, const QStringList& arguments) {
  static const QRegularExpression conversion(
      QStringLiteral(R"(%(?:(\d+)\$)?[-+ 0#]*\d*(?:\.\d+)?(?:hh|h|ll|l|q|z|t|j)?([diuxXfFeEgGsc@%]))"));
  QString out;
  qsizetype last = 0;
  int next = 0;
  auto it = conversion.globalMatch(format);
  while (it.hasNext()) {
    const QRegularExpressionMatch m = it.next();
    out += QStringView(format).mid(last, m.capturedStart() - last);
    last = m.capturedEnd();
    if (m.captured(2) == QLatin1String("%")) {
      out += QLatin1Char('%');
      continue;
    }
    const int index = m.captured(1).isEmpty() ? next++ : m.captured(1).toInt() - 1;
    out += arguments.value(index);
  }
  out += QStringView(format).mid(last);
  return out;
}

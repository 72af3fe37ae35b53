// The one lookup of interface texts in the current interface language.
//
// Each language's table is the set of JSON files (key -> text) under <root>/<code>/ among the
// app's resources (":/i18n/en/*.json", ":/i18n/pt/*.json"); a feature adds its own file to both
// folders. A key the table lacks, or whose text is the key itself, yields the caller's default;
// there is no fallback from one language to the other.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <map>

#include "kit/ui_language.h"

class LocalizationManager : public QObject {
  Q_OBJECT
 public:
  // The process-wide instance over the embedded tables; main thread only.
  static LocalizationManager& shared();

  // A manager over the tables below `root` (tests give a fixture folder).
  explicit LocalizationManager(const QString& root, QObject* parent = nullptr);

  QString localizedString(const QString& key, const QString& defaultValue) const;

  UILanguage currentLanguage() const { return current_; }
  void setCurrentLanguage(UILanguage language);
  bool hasTable(UILanguage language) const { return tables_.count(language) != 0; }

 Q_SIGNALS:
  void currentLanguageChanged(UILanguage language);

 private:
  UILanguage current_ = UILanguage::english;
  std::map<UILanguage, QHash<QString, QString>> tables_;
};

// Fills a printf-style format text (%d, %i, %ld, %lld, %u, %s, %@, %f, %.Nf and positional %N$d);
// "%%" is a percent sign. Arguments are given already as text, in order.
QString printfFormat(const QString& format, const QStringList& arguments);

// Shorthands for the common call: the key is its own default.
inline QString localized(const QString& key) {
  return LocalizationManager::shared().localizedString(key, key);
}
inline QString localized(const QString& key, const QString& defaultValue) {
  return LocalizationManager::shared().localizedString(key, defaultValue);
}
// A format key filled with its arguments.
inline QString localizedFormat(const QString& key, const QStringList& arguments) {
  return printfFormat(localized(key), arguments);
}
// A format key whose words follow a count: for exactly one, the key's singular form, the key
// followed by " One" ("%d worktree" beside "%d worktrees"), where the table has it; otherwise the
// key. `arguments` fill it as given, the count among them where the text wants it.
QString localizedCount(const QString& key, qint64 count, const QStringList& arguments);

#include "navigation/model/time_ago.h"

#include <QHash>

#include "kit/localization_manager.h"

namespace {

enum class AgeUnit { minutes, hours, days };

// The texts worded so far in the current language, by unit and count: every session row words
// its card's age on every tick, and the same few texts come back.
const QString& wordedAge(AgeUnit unit, qint64 count) {
  static QHash<QPair<int, qint64>, QString> worded;
  static UILanguage language = LocalizationManager::shared().currentLanguage();
  if (const UILanguage now = LocalizationManager::shared().currentLanguage(); now != language) {
    worded.clear();
    language = now;
  }
  const QPair<int, qint64> key{static_cast<int>(unit), count};
  auto found = worded.constFind(key);
  if (found != worded.constEnd()) return *found;
  const QString format = unit == AgeUnit::minutes ? QStringLiteral("Time Ago Minutes")
                         : unit == AgeUnit::hours ? QStringLiteral("Time Ago Hours")
                                                  : QStringLiteral("Time Ago Days");
  return *worded.insert(key, localizedFormat(format, {QString::number(count)}));
}

}  // namespace

QString TimeAgo::shortText(const QDateTime& since, const QDateTime& now) {
  const qint64 elapsedMs = since.msecsTo(now);
  if (elapsedMs < 60'000) return localized(QStringLiteral("Time Ago Now"));
  const qint64 minutes = elapsedMs / 60'000;
  if (minutes <= 59) return wordedAge(AgeUnit::minutes, minutes);
  if (minutes <= 1439) return wordedAge(AgeUnit::hours, minutes / 60);
  return wordedAge(AgeUnit::days, minutes / 1440);
}

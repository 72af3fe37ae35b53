#include "navigation/model/time_ago.h"

#include "kit/localization_manager.h"

QString TimeAgo::shortText(const QDateTime& since, const QDateTime& now) {
  const qint64 elapsedMs = since.msecsTo(now);
  if (elapsedMs < 60'000) return localized(QStringLiteral("Time Ago Now"));
  const qint64 minutes = elapsedMs / 60'000;
  if (minutes <= 59) return localizedFormat(QStringLiteral("Time Ago Minutes"), {QString::number(minutes)});
  if (minutes <= 1439) return localizedFormat(QStringLiteral("Time Ago Hours"), {QString::number(minutes / 60)});
  return localizedFormat(QStringLiteral("Time Ago Days"), {QString::number(minutes / 1440)});
}

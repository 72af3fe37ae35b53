#include "browser/sessions_choices.h"

#include <QSettings>

#include "kit/settings_values.h"

namespace SessionsRanges {

std::optional<SessionsRange> fromRaw(const QString& raw) {
  if (raw == QLatin1String("week")) return SessionsRange::week;
  if (raw == QLatin1String("all")) return SessionsRange::all;
  return std::nullopt;
}

QString rawValue(SessionsRange range) {
  return range == SessionsRange::week ? QStringLiteral("week") : QStringLiteral("all");
}

}  // namespace SessionsRanges

SessionsChoices SessionsChoices::read() {
  const QSettings settings;
  SessionsChoices choices;
  choices.filter = SessionFilters::fromRaw(SettingsValues::readString(settings, kFilterKey)).value_or(SessionFilter::all);
  choices.range = SessionsRanges::fromRaw(SettingsValues::readString(settings, kRangeKey)).value_or(SessionsRange::all);
  const QString project = SettingsValues::readString(settings, kProjectKey);
  if (!project.isEmpty()) choices.project = project;
  choices.showHidden = SettingsValues::readBool(settings, kShowHiddenKey, false);
  return choices;
}

void SessionsChoices::write() const {
  QSettings settings;
  settings.setValue(kFilterKey, SessionFilters::rawValue(filter));
  settings.setValue(kRangeKey, SessionsRanges::rawValue(range));
  if (project)
    settings.setValue(kProjectKey, *project);
  else
    settings.remove(kProjectKey);
  settings.setValue(kShowHiddenKey, showHidden);
}

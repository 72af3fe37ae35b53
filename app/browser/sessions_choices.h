// The sessions browser's remembered choices: filter, range, project and whether hidden sessions
// show, kept in the user defaults under "sessions.filter", "sessions.range", "sessions.project"
// and "sessions.showHidden". A stored value that names no known case reads as the default; an
// empty project reads as every project. Main thread (QSettings of the app).
#pragma once

#include <QString>
#include <optional>

#include "catalog/session_filter.h"

enum class SessionsRange { week, all };

namespace SessionsRanges {
// "week", "all"; nothing for any other text (compared exactly).
std::optional<SessionsRange> fromRaw(const QString& raw);
QString rawValue(SessionsRange range);
}  // namespace SessionsRanges

struct SessionsChoices {
  static inline const QString kFilterKey = QStringLiteral("sessions.filter");
  static inline const QString kRangeKey = QStringLiteral("sessions.range");
  static inline const QString kProjectKey = QStringLiteral("sessions.project");
  static inline const QString kShowHiddenKey = QStringLiteral("sessions.showHidden");

  SessionFilter filter = SessionFilter::all;
  SessionsRange range = SessionsRange::all;
  std::optional<QString> project;
  bool showHidden = false;

  bool operator==(const SessionsChoices&) const = default;

  static SessionsChoices read();
  // All four keys at once; the project key is removed when there is no project.
  void write() const;
};

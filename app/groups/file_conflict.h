// A file that two or more agent sessions were found writing, with how each was seen doing it.
#pragma once

#include <QDateTime>
#include <QMap>
#include <QString>
#include <optional>

struct FileConflict {
  // The session's transcript names the edit, or it is the only live session in that folder.
  enum class Evidence { transcript, soleOwner };

  QString path;
  QMap<QString, Evidence> participants;  // session id -> evidence; two or more
  QDateTime lastWrite;

  const QString& id() const { return path; }
  static QString rawValue(Evidence evidence);
  static std::optional<Evidence> evidenceFromRaw(const QString& raw);

  bool operator==(const FileConflict&) const = default;
};

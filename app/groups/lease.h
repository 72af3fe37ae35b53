// An advisory lease on a named resource: who holds it, why, since when and until when.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

struct Lease {
  QString resource;  // the normalised name it is stored under
  QString sessionId;
  QString holder;
  QString reason;
  QDateTime acquiredAt;  // kept by a renewal
  QDateTime expiresAt;

  bool operator==(const Lease&) const = default;

  QJsonObject toJson() const;
  // None unless all six members are present as strings with strict dates.
  static std::optional<Lease> fromJson(const QJsonValue& value);
};

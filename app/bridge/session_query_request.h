// One request line of the session-query socket: a JSON object with a text "op", read as the
// server reads it. Keys the ops read for themselves stay in `object`.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QString>
#include <optional>

struct SessionQueryRequest {
  QJsonObject object;
  QString op;
  std::optional<QString> name;        // a "name" that is text
  std::optional<qint32> claimedPid;   // "caller_pid" as the client gave it

  // Everything that arrived, parsed as one JSON document: nothing unless it is a non-empty object
  // with a text "op" (so two lines in one request are no request).
  static std::optional<SessionQueryRequest> decode(const QByteArray& bytes);
  // A number truncated towards zero, or true/false as 1/0; nothing for other types and for values
  // outside the signed 32-bit range.
  static std::optional<qint32> pidValue(const QJsonValue& value);
};

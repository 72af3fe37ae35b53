// One lasting alert of the feed, and its line in ~/.ambrel/alerts.jsonl: a compact JSON object
// with "id" (upper-case UUID), "at" and, once read, "readAt" (UTC to the second, "…T09:26:53Z"),
// "kind" and "message".
#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>
#include <optional>

#include "alerts/alert_kind.h"

struct AlertEvent {
  QUuid id;
  QDateTime at;
  AlertKind kind = AlertKind::sessionFinished;
  QString message;
  std::optional<QDateTime> readAt;

  bool operator==(const AlertEvent&) const = default;

  // The line without its line feed; dates are written to the second.
  QByteArray toJsonLine() const;
  // Nothing for a line that is not valid UTF-8 (simdjson checks it while parsing), not one JSON object, or lacks a key, has a kind
  // outside the three, an id that is not exactly 36 characters or a date in any other form.
  // A null "readAt" reads as unread; other keys are ignored.
  static std::optional<AlertEvent> fromJsonLine(QByteArrayView line);

  // Every event of a feed file, in file order; bad lines and empty pieces are skipped, and the
  // bad lines counted in `skipped` when given.
  static QList<AlertEvent> parseFile(QByteArrayView bytes, int* skipped = nullptr);
  // The lines of `events`, each followed by one line feed.
  static QByteArray fileBytes(const QList<AlertEvent>& events);
};

// The record kept of one favourite session, so that it stays listable and reopenable after the
// session itself is gone.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QString>
#include <optional>

struct FavoriteInfo {
  QString sessionId;  // the favourite key it describes
  QString name;
  QString cwd;
  QDateTime savedAt;
  std::optional<QString> program;  // "shell" for a shell card; absent for an agent session

  bool operator==(const FavoriteInfo&) const = default;

  // "savedAt" is in seconds since 2001-01-01 00:00:00 UTC, fractional; "program" is left out
  // when absent.
  QJsonObject toJson() const;
  // None unless the four required keys are present with their types.
  static std::optional<FavoriteInfo> fromJson(const QJsonValue& value);

  static double secondsSince2001(const QDateTime& date);
  static QDateTime fromSecondsSince2001(double seconds);
};

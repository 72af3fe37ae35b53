// What resuming a session now would cost once its prompt cache has gone cold.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

struct TendrelResumeCost {
  qint64 prefixTokens = 0;
  double ttl = 300;
  QString model;
  QDateTime coldAt;
  std::optional<double> penalty;  // USD; none without a price
  qint64 freshPrefixTokens = 0;

  bool operator==(const TendrelResumeCost&) const = default;
};

// A card of the same folder whose prompt cache is still warm, offered so that a new supervised
// card can fork its session instead of paying for a cold prefix.
#pragma once

#include <QDateTime>
#include <QString>
#include <QUuid>
#include <optional>

struct TendrelForkCandidate {
  QUuid cardId;
  QString name;
  QDateTime coldAt;
  qint64 prefixTokens = 0;
  std::optional<double> firstMessageDelta;  // USD a fresh start's first message costs over a fork

  const QUuid& id() const { return cardId; }
  bool operator==(const TendrelForkCandidate&) const = default;

  // (m × fresh − 0.1 × prefix) × input price ÷ 1,000,000, m being 2 for a cache of 3600 s or more
  // and 1.25 otherwise; none when either count is below 1 or the model has no price.
  static std::optional<double> delta(qint64 freshPrefixTokens, qint64 prefixTokens, const QString& model,
                                     qint64 ttlSeconds);
};

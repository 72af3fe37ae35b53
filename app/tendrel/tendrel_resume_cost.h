// What resuming a card costs once its prompt cache has gone cold, and whether a fresh session in
// the same folder would be the cheaper road.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "tendrel/tendrel_resume.h"

struct TendrelResumeCost {
  qint64 prefixTokens = 0;  // what a resume writes again once the cache is cold
  double ttl = 300;
  QString model;
  QDateTime coldAt;
  std::optional<double> penalty;  // USD; none without a price
  qint64 freshPrefixTokens = 0;   // what a fresh session starts with; 0 when unknown

  // USD to write the fresh prefix into the cache; none without a fresh prefix or a price.
  std::optional<double> freshCost() const;
  // startFresh once the prefix is at least twice the fresh prefix; unknown without both sizes
  // and a price.
  TendrelResume::Recommendation recommendation() const;

  bool operator==(const TendrelResumeCost&) const = default;
};

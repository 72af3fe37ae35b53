// How much heavier a folder's starting prefix is than the lightest across the user's projects,
// and what that excess costs over a typical session of the folder.
#pragma once

#include <optional>

struct TendrelContextAudit {
  qint64 initialPrefix = 0;
  std::optional<qint64> floor;       // none with fewer than 3 projects in the corpus
  std::optional<qint64> excess;      // initialPrefix less floor, at least 0; none without a floor
  qint64 turns = 0;                  // as passed in, negative included
  std::optional<double> excessCost;  // USD; none without an excess above 0 or a price
  double readShare = 0;              // the part of that cost spent reading the excess back, 0 to 1
  qint64 projectsInCorpus = 0;       // projects with a first prefix of at least 1 token

  bool operator==(const TendrelContextAudit&) const = default;
};

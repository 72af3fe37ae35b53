// The cost of a set of report rows as the report states it: the sum of what has a price, with the
// tokens left out because their model has none. A row with a cost is priced whole; a row without
// one (a model the price table does not know) adds the cost of its priced models and the tokens
// of the others. A model is priced by its id, so each of a row's models is priced for all its
// turns or for none.
#pragma once

#include <optional>

#include "report/report_row.h"

struct ReportCostTally {
  double sum = 0;
  bool priced = false;    // some turn had a price
  bool unpriced = false;  // some turn had none
  qint64 unpricedTokens = 0;

  void add(const ReportRow& row) {
    if (row.cost) {
      sum += *row.cost;
      priced = true;
      return;
    }
    if (row.turns <= 0) return;
    qint64 left = 0;
    for (const SessionSlice& model : row.models) {
      if (model.cost) {
        sum += *model.cost;
        priced = true;
      } else {
        left += model.tokens;
      }
    }
    unpriced = true;
    unpricedTokens += row.models.isEmpty() ? row.tokens : left;
  }
  // The sum of what is priced; none when turns were counted and not one of them had a price.
  std::optional<double> value() const { return unpriced && !priced ? std::nullopt : std::optional<double>(sum); }
};

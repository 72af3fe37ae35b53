// A report's usage of one model, over its rows. Identified by its display name.
#pragma once

#include <QString>
#include <optional>

struct ModelShare {
  QString name;
  qint64 turns = 0;
  qint64 tokens = 0;
  std::optional<double> cost;       // absent when any of its entries lacked a cost
  double turnShare = 0;             // of all turns
  std::optional<double> costShare;  // of the total cost; absent when either cost is

  const QString& id() const { return name; }

  bool operator==(const ModelShare&) const = default;
};

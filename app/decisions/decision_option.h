// One choice of a question the agent asks.
#pragma once

#include <QJsonObject>
#include <QString>
#include <optional>

struct DecisionOption {
  int id = 0;        // position in its question, from 0
  QString label;     // the agent's label; "1", "2"... when it gave none
  QString detail;    // the agent's description; empty when absent

  bool operator==(const DecisionOption&) const = default;

  // Keys "id", "label", "detail"; reading fails when one is missing or of the wrong type.
  QJsonObject toJson() const;
  static std::optional<DecisionOption> fromJson(const QJsonValue& value);
};

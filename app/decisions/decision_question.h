// One question of a question request, with its choices in the agent's order.
#pragma once

#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>

#include "decisions/decision_option.h"

struct DecisionQuestion {
  int id = 0;                      // position in the agent's list, from 0
  QString header;                  // the agent's short header; empty when absent
  QString prompt;                  // the question text; empty when absent
  QList<DecisionOption> options;
  bool multiSelect = false;

  bool operator==(const DecisionQuestion&) const = default;

  // Keys "id", "header", "prompt", "options", "multiSelect"; all required when read.
  QJsonObject toJson() const;
  static std::optional<DecisionQuestion> fromJson(const QJsonValue& value);
};

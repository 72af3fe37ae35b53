// One part of a session summary by model, skill or sub-agent; identified by its label.
#pragma once

#include <QString>
#include <optional>

struct SessionSlice {
  QString label;
  qint64 turns = 0;
  qint64 tokens = 0;
  std::optional<double> cost;  // none as soon as one of its turns had no price

  bool operator==(const SessionSlice&) const = default;
};

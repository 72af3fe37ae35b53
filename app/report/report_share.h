// Working seconds of one label (a project, a skill, a subagent) and their share of a total.
// Identified by its label.
#pragma once

#include <QString>

struct ReportShare {
  QString label;
  double value = 0;  // seconds
  double share = 0;  // value / total; 0 when the total is not above 0

  const QString& id() const { return label; }

  bool operator==(const ReportShare&) const = default;
};

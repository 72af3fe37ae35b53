// The preflight sheet's context comparison: where this folder's starting context stands against
// the user's floor, with a two-bar chart of the two sizes drawn to one scale (the longer bar is
// 140 points) and the cost of the excess. Main thread.
#pragma once

#include <QWidget>
#include <optional>

#include "tendrel/tendrel_context_audit.h"

class PreflightContextChart : public QWidget {
  Q_OBJECT
 public:
  PreflightContextChart(qint64 floor, qint64 initial, QWidget* parent = nullptr);

  // The two bars' widths in points: floor first, then this folder.
  double floorBarWidth() const;
  double initialBarWidth() const;

  // The comparison lines and, with an excess, the chart and the cost; none when there is
  // nothing to compare.
  static QWidget* block(const std::optional<TendrelContextAudit>& audit, QWidget* parent);

  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qint64 floor_;
  qint64 initial_;
};

// The Report tab's models table (a colour swatch and name, turns, turn share, cost and cost
// share per model) and groups table (a group's chip or "no group" with its session count, work,
// waiting, work share, turns and cost per roll-up). Rows in the report's order, one line each,
// painted in one widget per table. Main thread only.
#pragma once

#include <QList>
#include <QWidget>

#include "report/group_rollup.h"
#include "report/model_share.h"

class ReportModelsTable : public QWidget {
  Q_OBJECT
 public:
  ReportModelsTable(const QList<ModelShare>& models, QWidget* parent = nullptr);

  // The texts of row `index`'s five cells.
  QStringList cellTexts(int index) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<ModelShare> models_;
};

class ReportGroupsTable : public QWidget {
  Q_OBJECT
 public:
  ReportGroupsTable(const QList<GroupRollup>& groups, QWidget* parent = nullptr);

  // The texts of row `index`'s five figure cells, and the colour of its work cell.
  QStringList cellTexts(int index) const;
  QColor workColor(int index) const;
  QSize sizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QList<GroupRollup> groups_;
};

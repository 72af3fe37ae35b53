// One project row of the projects block: the project's name as one plain line, its share of the
// total, its cost and a magnitude bar scaled to the most expensive project; while expanded, on a
// row fill, its tokens, turns and active days and its breakdown by model (the four most expensive,
// each with its colour, a 76-point bar and its share). The whole row rectangle takes the pointer
// and reports entering and leaving through `onHover`. Reused across rebuilds; main thread.
#pragma once

#include <QWidget>
#include <functional>

#include "usage/usage_aggregates.h"

class FittingLabel;
class QLabel;
class QVBoxLayout;
class UsageBarTrack;

class UsageProjectRow : public QWidget {
  Q_OBJECT
 public:
  explicit UsageProjectRow(QWidget* parent = nullptr);

  std::function<void(bool inside, const QString& label)> onHover;

  void setProject(const UsageProjectSlice& project, double maxCost, double totalCost);
  void setExpanded(bool expanded);
  bool expanded() const { return expanded_; }
  const QString& label() const { return project_.label; }

  FittingLabel* name() const { return name_; }
  QLabel* share() const { return share_; }
  QLabel* cost() const { return cost_; }
  UsageBarTrack* bar() const { return bar_; }
  QWidget* details() const { return details_; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  void buildDetails();

  UsageProjectSlice project_;
  bool expanded_ = false;
  FittingLabel* name_ = nullptr;
  QLabel* share_ = nullptr;
  QLabel* cost_ = nullptr;
  UsageBarTrack* bar_ = nullptr;
  QWidget* details_ = nullptr;
};

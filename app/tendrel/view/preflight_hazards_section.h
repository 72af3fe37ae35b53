// The preflight sheet's hazards section: a divider, its title and one row per hazard of the
// launch with the model now picked (its kind's text and the evidence), or nothing when there is
// none. It is given the list; it never computes it. Main thread.
#pragma once

#include <QList>
#include <QWidget>

#include "tendrel/tendrel_hazard.h"

class QVBoxLayout;

class PreflightHazardsSection : public QWidget {
  Q_OBJECT
 public:
  explicit PreflightHazardsSection(QWidget* parent = nullptr);

  void setHazards(const QList<TendrelHazard>& hazards);
  const QList<TendrelHazard>& hazards() const { return hazards_; }

 private:
  QVBoxLayout* column_ = nullptr;
  QList<TendrelHazard> hazards_;
};

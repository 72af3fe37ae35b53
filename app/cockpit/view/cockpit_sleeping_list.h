// The plain list of the sleeping top-level cards, by name, beside the standalone cockpit view:
// restored cards all sleep until woken, and a click here wakes one.
#pragma once

#include <QListWidget>
#include <QPointer>

class CockpitStore;

class CockpitSleepingList : public QListWidget {
  Q_OBJECT
 public:
  CockpitSleepingList(CockpitStore* store, QWidget* parent = nullptr);

  // Re-reads the sleeping cards.
  void refresh();

 private:
  QPointer<CockpitStore> store_;
};

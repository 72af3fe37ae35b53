// The composition root's record of what it wired, in order: each step's name and the undo its
// wiring handed back. tearDown() runs the undos in reverse, the last wired first, and records each.
// The log ("name" when wired, "~name" when torn down) is what the root's tests read; onEntry sees
// each entry as it is written. Main thread only.
#pragma once

#include <QString>
#include <QStringList>
#include <functional>
#include <vector>

#include "kit/wiring_undo.h"

class WiringSteps {
 public:
  ~WiringSteps();
  // Records that `name` was wired; `undo` (may be empty) runs at tearDown().
  void add(const QString& name, WiringUndo undo = {});
  // Runs the undos of every step still wired, last first. Later calls do nothing.
  void tearDown();
  const QStringList& log() const { return log_; }
  std::function<void(const QString&)> onEntry;

 private:
  void write(const QString& entry);
  std::vector<std::pair<QString, WiringUndo>> steps_;
  QStringList log_;
};

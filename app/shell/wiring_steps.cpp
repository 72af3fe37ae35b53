#include "shell/wiring_steps.h"

WiringSteps::~WiringSteps() { tearDown(); }

void WiringSteps::add(const QString& name, WiringUndo undo) {
  steps_.emplace_back(name, std::move(undo));
  write(name);
}

void WiringSteps::tearDown() {
  while (!steps_.empty()) {
    auto [name, undo] = std::move(steps_.back());
    steps_.pop_back();
    if (undo) undo();
    write(QLatin1Char('~') + name);
  }
}

void WiringSteps::write(const QString& entry) {
  log_.append(entry);
  if (onEntry) onEntry(entry);
}

#include "usage/sibling_window.h"

SiblingWindow::Counted SiblingWindow::count(const QString& id, qint64 total) {
  const auto it = ids_.find(id);
  if (it != ids_.end()) {
    if (total <= *it) return {true, 0};
    const qint64 growth = total - *it;
    *it = total;
    return {true, growth};
  }
  ids_.insert(id, total);
  fila_.push_back(id);
  if (int(fila_.size()) > kCapacity) {
    ids_.remove(fila_.front());
    fila_.pop_front();
  }
  return {false, total};
}

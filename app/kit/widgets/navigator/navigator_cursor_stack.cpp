#include "kit/widgets/navigator/navigator_cursor_stack.h"

#include <QCursor>
#include <QGuiApplication>
#include <algorithm>

NavigatorCursorStack& NavigatorCursorStack::shared() {
  static NavigatorCursorStack* stack = new NavigatorCursorStack();
  return *stack;
}

void NavigatorCursorStack::push(const void* owner, Qt::CursorShape shape) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.owner == owner; });
  if (it != entries_.end()) {
    if (it->shape == shape) return;
    it->shape = shape;
  } else {
    entries_.push_back({owner, shape});
    ++pushes_;
  }
  show();
}

void NavigatorCursorStack::pop(const void* owner) {
  const auto it = std::find_if(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.owner == owner; });
  if (it == entries_.end()) return;
  entries_.erase(it);
  ++pops_;
  show();
}

bool NavigatorCursorStack::contains(const void* owner) const {
  return std::any_of(entries_.begin(), entries_.end(), [&](const Entry& e) { return e.owner == owner; });
}

Qt::CursorShape NavigatorCursorStack::top() const { return entries_.empty() ? Qt::ArrowCursor : entries_.back().shape; }

// Keeps exactly one application override cursor while the stack holds entries, showing the top.
void NavigatorCursorStack::show() {
  if (entries_.empty()) {
    if (overriding_) QGuiApplication::restoreOverrideCursor();
    overriding_ = false;
  } else if (overriding_) {
    QGuiApplication::changeOverrideCursor(QCursor(top()));
  } else {
    QGuiApplication::setOverrideCursor(QCursor(top()));
    overriding_ = true;
  }
  Q_EMIT changed(depth());
}

// The one stack of cursors that navigator views push while the pointer is over them, kept over
// QGuiApplication's override cursor. Pushes and pops of different views interleave (a resize
// drag crossing a row's buttons), so a pop removes the popper's own entry, wherever it stands,
// and the top entry is shown; a plain override stack would pop whoever pushed last. While the
// stack is empty the application has no override cursor of ours.
#pragma once

#include <QObject>
#include <vector>

class NavigatorCursorStack : public QObject {
  Q_OBJECT
 public:
  static NavigatorCursorStack& shared();

  // One entry per owner: a second push of the same owner replaces its shape in place.
  void push(const void* owner, Qt::CursorShape shape);
  // Removes the owner's entry; nothing when it has none.
  void pop(const void* owner);

  bool contains(const void* owner) const;
  int depth() const { return static_cast<int>(entries_.size()); }
  // The shape shown, Qt::ArrowCursor when the stack is empty.
  Qt::CursorShape top() const;
  // Pushes that added an entry and pops that removed one, since the process started.
  int pushes() const { return pushes_; }
  int pops() const { return pops_; }

 Q_SIGNALS:
  void changed(int depth);

 private:
  struct Entry {
    const void* owner;
    Qt::CursorShape shape;
  };
  void show();

  std::vector<Entry> entries_;
  bool overriding_ = false;
  int pushes_ = 0;
  int pops_ = 0;
};

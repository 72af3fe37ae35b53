// Fires once when the user drags new content in another application with Alt (Option) held: the
// cockpit then comes forward so that the content can be dropped on a session card. Left-button
// presses, releases and drags come from the actuation layer; "new content" is an owner change of
// the drag-and-drop selection since the press. A press over one of the app's own windows is not
// watched. Main thread only.
#pragma once

#include <QObject>
#include <QPoint>
#include <functional>

#include "platform/input/actuation_layer.h"

struct DragGestureState {
  bool pressing = false;
  int baseline = 0;
  bool hasPayload = false;
  bool fired = false;
};

class DragWatch : public QObject {
  Q_OBJECT
 public:
  explicit DragWatch(QObject* parent = nullptr) : QObject(parent) {}

  std::function<void()> onOptionDrag = [] {};
  // Whether a root pixel lies on one of the app's own windows (default: a visible top-level
  // window of this process holds it).
  std::function<bool(QPoint)> isOwnWindowAt;

  // Starts watching through `layer` once; later calls do nothing.
  void start(ActuationLayer* layer);
  bool isStarted() const { return started_; }
  const DragGestureState& state() const { return state_; }

  // One left-button event.
  void handle(const PointerButtonEvent& event);

 private:
  bool ownWindowAt(QPoint rootPixel) const;

  DragGestureState state_;
  bool started_ = false;
};

// The floating camera HUD. Its panel comes with the gesture surface; until then the controller
// only keeps what it was last asked to show, and nothing appears on screen.
#pragma once

#include <QObject>
#include <functional>

class GestureController;
class HandEngine;

class GestureHUDController : public QObject {
  Q_OBJECT
 public:
  explicit GestureHUDController(QObject* parent = nullptr) : QObject(parent) {}

  void show(HandEngine* handEngine, GestureController* gestureController, bool hasPending, bool hookConnected) {
    (void)handEngine, (void)gestureController;
    shown_ = true;
    hasPending_ = hasPending;
    hookConnected_ = hookConnected;
    Q_EMIT changed();
  }
  void hide() {
    if (!shown_) return;
    shown_ = false;
    Q_EMIT changed();
  }
  // No panel exists yet, so none is ever visible.
  bool isPanelVisible() const { return false; }
  bool isShown() const { return shown_; }
  bool hasPending() const { return hasPending_; }
  bool hookConnected() const { return hookConnected_; }

  std::function<void()> onCloseCamera = [] {};

 Q_SIGNALS:
  void changed();

 private:
  bool shown_ = false;
  bool hasPending_ = false;
  bool hookConnected_ = true;
};

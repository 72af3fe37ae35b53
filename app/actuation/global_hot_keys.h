// System-wide key combinations that fire while any application is in front and are not delivered
// to it: the capture shortcuts and the floating session window's Command-Escape. Ids are the
// callers'; key codes and modifiers are KeyEvent's codes and HotKeyModifiers' masks. A press runs
// the id's action from a call queued on the main thread, so an id unregistered in between does
// nothing. Main thread only.
#pragma once

#include <QObject>
#include <functional>
#include <map>

class ActuationLayer;

class GlobalHotKeys : public QObject {
  Q_OBJECT
 public:
  static GlobalHotKeys& shared();
  explicit GlobalHotKeys(QObject* parent = nullptr) : QObject(parent) {}

  // The layer that takes the keys (shell/app_hooks.cpp gives the shared instance the app's).
  void setLayer(ActuationLayer* layer);

  // Replaces what `id` held; true when the combination was taken. A refusal is logged with the
  // id and the display server's status, and nothing is kept.
  bool registerKey(int id, int keyCode, int modifiers, std::function<void()> action);
  void unregisterKey(int id);
  bool isRegistered(int id) const { return keys_.count(id) > 0; }

 private:
  void pressed(int id);

  ActuationLayer* layer_ = nullptr;
  std::map<int, std::function<void()>> keys_;
};

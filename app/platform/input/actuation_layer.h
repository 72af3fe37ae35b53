// What the hot keys, the synthetic input, the drag watch and the selection grab need of the
// platform's input layer. Key codes and modifiers stay in the callers' vocabulary (the key codes
// of KeyEvent's table and the hot-key modifier masks of HotKeyModifiers); points are the display
// server's root pixels. Every callback arrives on the main thread.
#pragma once

#include <QByteArray>
#include <QPoint>
#include <functional>
#include <optional>

// One left-button event of any application, seen without taking it.
struct PointerButtonEvent {
  enum class Type { press, release, drag };
  Type type = Type::press;
  QPoint rootPixel;
  bool optionDown = false;      // Alt held in the layer's modifier state
  int dragOwnerChanges = 0;     // how often the drag-and-drop selection changed owner so far
};

// The PRIMARY selection as read: its text (decoded, not trimmed), or none.
using SelectionText = std::optional<QString>;

class ActuationLayer {
 public:
  virtual ~ActuationLayer() = default;

  // Synthetic input and grabs reach other applications.
  virtual bool inputTrusted() = 0;
  // Takes the key combination system-wide under `id`; 0 when taken, else the display server's
  // error code (another client holds it: BadAccess).
  virtual int grabHotKey(int id, int keyCode, int modifiers) = 0;
  virtual void releaseHotKey(int id) = 0;
  // A press of a taken combination; held keys fire once per press.
  std::function<void(int id)> onHotKey;

  // The application-switch chord: Alt, (Shift,) Tab down and up in order.
  virtual bool postAppSwitch(bool previous) = 0;
  virtual bool warpPointer(QPoint rootPixel) = 0;
  // Warps there, then presses and releases button 1.
  virtual bool leftClick(QPoint rootPixel) = 0;

  // Starts telling `onPointerEvent` of left-button presses, releases and drags.
  virtual void startPointerWatch() = 0;
  std::function<void(const PointerButtonEvent&)> onPointerEvent;

  // Asks for the PRIMARY selection; `done` runs once, with none when there is no owner, no text,
  // or the text passes the size cap. The caller keeps the deadline: a late answer is its to drop.
  virtual void readPrimarySelection(std::function<void(SelectionText)> done) = 0;
};

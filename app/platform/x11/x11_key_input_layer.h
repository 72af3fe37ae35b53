// The project's one X11 input layer: a private xcb connection (not Qt's), read on its own thread.
// It takes the decision keys with synchronous passive grabs on the root window only while a
// surface can use them, asks the main thread about each taken press (swallow or let through),
// watches raw key events for modifier gestures and for the release of a held digit, and re-types
// a tapped digit with XTest. Keysyms come from the active layout's first level and are rebuilt,
// with the grabs, on a keymap or layout change.
//
// The keyboard never stays frozen: a taken press the main thread has not answered within 200 ms
// is let through, its late answer dropped, and the synchronous grabs stay off until the next grab
// update from the main thread.
#pragma once

#include <QObject>
#include <QString>
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <optional>

#include "platform/input/actuation_layer.h"
#include "platform/input/key_input_layer.h"

// It is also the actuation layer: hot keys, the app-switch chord, pointer warps and clicks, the
// left-button watch and the PRIMARY read share the same connection and thread.
class X11KeyInputLayer : public QObject, public KeyInputLayer, public ActuationLayer {
  Q_OBJECT
 public:
  static constexpr int answerDeadlineMs = 200;

  // `display` names the X display; empty reads DISPLAY.
  explicit X11KeyInputLayer(QString display = {}, QObject* parent = nullptr);
  ~X11KeyInputLayer() override;

  bool isTrusted() override;
  bool start() override;
  void setGrabs(const KeyGrabSet& grabs) override;
  bool postSyntheticTap(int platformCode) override;

  bool inputTrusted() override;
  int grabHotKey(int id, int keyCode, int modifiers) override;
  void releaseHotKey(int id) override;
  bool postAppSwitch(bool previous) override;
  bool warpPointer(QPoint rootPixel) override;
  bool leftClick(QPoint rootPixel) override;
  void startPointerWatch() override;
  void readPrimarySelection(std::function<void(SelectionText)> done) override;

  bool isRunning() const;
  // The text an X keycode types at the active layout's first level (no modifiers): "0" for the
  // key of 0 on any layout. Empty for a key that types nothing; none while the layer has no
  // keymap. Safe from any thread.
  std::optional<QString> firstLevelText(int keycode) const;
  using FirstLevelTable = std::array<QString, 256>;
  // Escape went down, taken or not (frame select's monitor of keys going to other applications).
  std::function<void()> onEscapeNotice;
  // Test hook: the next delivery first blocks the main thread this long (a busy app).
  void blockMainThreadOnceForTests(int milliseconds) { answerDelayMs_ = milliseconds; }

  class Worker;

 private:
  // Runs on the main thread for one event the worker delivered.
  void deliver(const KeyEvent& event, std::shared_ptr<struct KeyAnswer> answer);

  // The worker rebuilds the table with every keymap or layout and publishes it whole.
  void publishFirstLevel(std::shared_ptr<const FirstLevelTable> table);

  QString display_;
  mutable std::mutex firstLevelMutex_;
  std::shared_ptr<const FirstLevelTable> firstLevel_;
  std::unique_ptr<Worker> worker_;
  std::atomic<int> answerDelayMs_{0};
};

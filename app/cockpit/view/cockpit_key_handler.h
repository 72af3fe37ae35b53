// The cockpit window's keys: Ctrl+Shift with "=", "+", "-", "_" or "0" sizes every terminal,
// Ctrl+Shift+J opens the drawer of the card in full view or with the keyboard (never typed into
// a terminal), Alt+Tab and Alt+' or Alt+` move the keyboard
// between cards, the arrows move it in card-selection mode, Alt with the arrows, Backspace or
// Delete types word-wise editing sequences, and Shift+Return types ESC before the Return.
// Main thread only.
#pragma once

#include <QByteArray>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

class CockpitCardFocus;
class CockpitStore;
class QKeyEvent;
class QWidget;

class CockpitKeyHandler {
 public:
  // The X keycode left of 1, which steps backward with Alt.
  static constexpr int kKeyLeftOfOne = 49;

  CockpitKeyHandler(CockpitStore* store, CockpitCardFocus* focus);

  // Whether the key press, sent to `window`, is the cockpit's; with `act` it also does what the
  // key does. Without, it changes nothing (a shortcut override asks first).
  bool handle(const QKeyEvent& event, QWidget* window, bool act);

  // The text a key types at the layout's first level (by X keycode); none when it cannot say, and
  // the event's own key is read instead.
  std::function<std::optional<QString>(int keycode)> firstLevelText;

  // The key's first-level character: the layout's, else the event's own key, lower-cased.
  QString characterOf(const QKeyEvent& event) const;
  // The word-wise editing bytes Alt with this key types; empty for other keys.
  static QByteArray wordKeyBytes(int key);

 private:
  bool zoom(const QKeyEvent& event, bool act);
  bool drawer(const QKeyEvent& event, bool act);
  bool cycle(const QKeyEvent& event, bool act);
  bool wordKey(const QKeyEvent& event, bool act);
  void shiftReturn(const QKeyEvent& event, bool act);
  bool selectionKey(const QKeyEvent& event, bool act);

  QPointer<CockpitStore> store_;
  CockpitCardFocus* focus_;
};

// Which card of the cockpit holds the keyboard, and moving the keyboard to a card: the shared
// part of the cockpit's keys and its Alt gesture. Main thread only.
#pragma once

#include <QPointer>
#include <QUuid>
#include <QWidget>
#include <functional>
#include <optional>

class CockpitSession;
class CockpitStore;

class CockpitCardFocus {
 public:
  static constexpr int kRefocusDelayMs = 230;

  CockpitCardFocus(CockpitStore* store, std::function<QWidget*()> window);

  // The card that owns the window's focus widget, else the first card whose terminal is its own
  // window's focus widget, else the store's active terminal; brings the store's active terminal
  // in line with the answer.
  CockpitSession* focusedSession() const;
  // Reveals the card, follows it in full view, and gives its terminal the keyboard; a terminal that
  // does not take it yet is asked once more 0.23 s later. Nothing for an unknown id or no window.
  void focusCard(const std::optional<QUuid>& id);

  // Runs `work` after `ms` on the main thread (a single-shot timer unless replaced).
  std::function<void(int ms, std::function<void()> work)> later;

 private:
  CockpitSession* card(const QUuid& id) const;

  QPointer<CockpitStore> store_;
  std::function<QWidget*()> window_;
};

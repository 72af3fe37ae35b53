// The full-screen send-to picker. The picker comes with the cockpit panels; until then it never
// opens and a presentation is cancelled at once.
#pragma once

#include <QPointF>
#include <QString>
#include <functional>
#include <optional>

#include "bridge/send_destination.h"

class CockpitPickerController {
 public:
  bool isOpen() const { return false; }
  void present(const QString& title, bool cameraOn, const std::function<void(SendDestination)>& onPick,
               const std::function<void()>& onCancel) {
    (void)title, (void)cameraOn, (void)onPick;
    if (onCancel) onCancel();
  }
  bool update(bool heldRaw, bool confirmRaw, std::optional<QPointF> aim, bool closeRequested, double now) {
    (void)heldRaw, (void)confirmRaw, (void)aim, (void)closeRequested, (void)now;
    return false;
  }
  void cancel(const QString& reason) { (void)reason; }
  void pickNumber(int number) { (void)number; }
};

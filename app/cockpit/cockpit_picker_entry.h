// One numbered destination of the send-to picker: a running cockpit card or a work group with
// running members.
#pragma once

#include <QColor>
#include <QString>
#include <optional>

#include "bridge/send_destination.h"

struct CockpitPickerEntry {
  QString id;  // "session:<card uuid, upper case>" or "group:<group id>"
  SendDestination destination;
  int number = 0;  // position + 1, shown on the card and typed on the keyboard
  QString title;
  QString subtitle;  // the card's folder name, or the group's member count
  QString statusLabel;
  QColor statusColor;
  std::optional<QColor> accent;
  bool isGroup = false;
  int missing = 0;  // group members without a running card
};

// The send-to picker's destinations, read once from the cockpit store when the picker opens: the
// work groups with running members first, then every running card, numbered 1, 2, 3… across both.
// A card whose agent belongs to a group appears in its group and on its own. Main thread only.
#pragma once

#include <QList>
#include <optional>

#include "cockpit/cockpit_picker_entry.h"
#include "live/live_session.h"

class CockpitSession;
class CockpitStore;

namespace CockpitPickerEntries {

QList<CockpitPickerEntry> build(const CockpitStore& store);

// A card's status text and its dot's colour, from the live session the store matched to it; a
// running shell, which never has one, reads as idle.
struct Status {
  QString label;
  QColor color;
};
Status status(const CockpitSession& card, const std::optional<LiveSession>& live);

}  // namespace CockpitPickerEntries

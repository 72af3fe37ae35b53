// What the fleet monitor's controller reads and acts on: the cockpit's fleet, poll and layout,
// its preferences, the alert feed, the cockpit window's reveal, the session float, the app mark,
// the conflicts' acknowledgement, and replaceable sources (the screens, the race totals' reader,
// the clock, the fleet) that tests and benchmarks set. A value; the pointers are QPointers, so a
// part that went first is noticed. Main thread only.
#pragma once

#include <QDateTime>
#include <QImage>
#include <QPointer>
#include <functional>

#include "fleet/fleet_race_feed.h"
#include "fleet/fleet_snapshot.h"
#include "fleet/fleet_screens.h"

class AlertCenter;
class CardFleet;
class CockpitLayoutState;
class CockpitPoll;
class CockpitPrefs;
class SessionFloatController;

struct FleetMonitorParts {
  QPointer<CardFleet> fleet;
  QPointer<CockpitPoll> poll;
  QPointer<CockpitLayoutState> layout;
  QPointer<CockpitPrefs> prefs;
  QPointer<AlertCenter> alerts;
  QPointer<SessionFloatController> sessionFloat;
  std::function<void()> revealCockpit;
  QImage appMark;
  // Marks the current file conflicts as announced before the feed is cleared.
  std::function<void(const QDateTime& now)> acknowledgeConflicts;
  // The screens in bottom-left numbers, the primary first (none: the application's screens).
  std::function<FleetScreens()> screens;
  // The race totals' reader (none: a token tailer on its own thread).
  FleetRaceFeed::Reader raceReader;
  std::function<QDateTime()> clock;  // none: the system clock
  // The fleet at a moment (none: the cockpit's fleet snapshot); benchmarks give a made-up fleet.
  std::function<FleetSnapshot(const QDateTime& now)> snapshot;

  bool present() const { return fleet && poll && layout && prefs; }
};

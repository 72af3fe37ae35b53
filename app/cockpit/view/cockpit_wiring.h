// Ties the cockpit window and its store to the app's other parts: the keys' first-level text from
// the X key layer, the sleep guard's lock border, the send-to picker, the links' answer relay,
// the open decisions of the cards' sessions, the finish notices' and the Alt-drag's way to the
// window, the cards' way to the channels sheet, the Report tab's page and the pairing button, the
// user's session marks and the conflict detector that the window's card page reads; and the
// activity recorder's passes over the cockpit's sessions. What belongs to a higher floor
// (opening the window and its sheet, the report page, the pairing window) comes in as functions.
// Main thread only.
#pragma once

#include <QWidget>
#include <functional>

#include "kit/wiring_undo.h"

class AppState;
class CockpitOverlayController;
class CockpitPickerController;
class ConflictDetector;
class FleetWaitingCount;
class SessionActivityRecorder;
class SessionPipeline;
class SessionPrefs;
class SleepGuardLockOverlayController;
class X11KeyInputLayer;

namespace CockpitWiring {

struct Parts {
  CockpitOverlayController& overlay;
  X11KeyInputLayer& keys;
  SleepGuardLockOverlayController& lockBorder;
  CockpitPickerController& picker;
  SessionPipeline& pipeline;
  AppState& appState;
  // Outlive the overlay: the Teams sidebar reads the prefs, the outside sessions' bar the conflicts.
  SessionPrefs& prefs;
  ConflictDetector& conflicts;
  std::function<void()> openCockpit;
  std::function<void()> revealForDrag;
  std::function<QWidget*(QWidget* parent)> makeReportPage;
  std::function<void()> openMobilePairing;
  // Opens the window with its notification channels sheet (the cards' "Card Megaphone Configure").
  std::function<void()> openMegaphoneConfig;
};

// The undo leaves the notices, the drag, the picker and the window's buttons calling nothing; the
// stores stay with the overlay, whose window keeps reading them.
WiringUndo wire(Parts parts);

// Takes an Escape when the send-to picker is open (false otherwise), for the key layer's notice of
// an Escape its grab did not take.
std::function<bool()> pickerTakesEscape(CockpitPickerController& picker);

// The store's ticks and the window read the cards' live totals from `recorder`, which starts its
// passes over the cockpit's pids and the open decisions; each pass sets the fleet's waiting count.
void trackActivity(CockpitOverlayController& overlay, SessionActivityRecorder& recorder, AppState& appState,
                   FleetWaitingCount& waiting);

}  // namespace CockpitWiring

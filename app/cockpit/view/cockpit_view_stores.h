// The stores of other features that the cockpit's card page reads beside the cockpit store: the
// user's marks on sessions (the Teams sidebar's favourites and aliases) and the file-conflict
// detector (the outside sessions' chips). The composition root hands them in through the
// cockpit's wiring; the window, its card page and the page's surfaces each take the one they read.
// A value of two references; both stores outlive every view made over them. Main thread only.
#pragma once

class ConflictDetector;
class SessionPrefs;

struct CockpitViewStores {
  SessionPrefs& prefs;
  ConflictDetector& conflicts;
};

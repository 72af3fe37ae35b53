// The cards of the last run rebuilt asleep from the cockpit file, once, before the first tick; and
// waking a card, which first chooses what it resumes: its own conversation while that has a
// transcript, else a fork's parent forked anew, else nothing. A card brought to the full view wakes.
//
// Main thread only. The restore notifies the registry once, and the drawers once per property that
// changed; the workspace navigator is aligned when git has answered for the cards' folders.
#pragma once

#include <QObject>
#include <QUuid>
#include <optional>

#include "cockpit/cockpit_prefs.h"

class CacheBars;
class CardDrawers;
class CardFocus;
class CardRegistry;
class CockpitLayoutState;
class CockpitPersistence;
class CockpitSession;
class LiveMatching;

class CockpitRestore : public QObject {
  Q_OBJECT
 public:
  struct Parts {
    CardRegistry& registry;
    LiveMatching& live;
    CardFocus& focus;
    CockpitLayoutState& layout;
    CardDrawers& drawers;
    CacheBars& cacheBars;
    CockpitPersistence& persistence;
  };

  explicit CockpitRestore(const Parts& parts, QObject* parent = nullptr);

  void restoreIfNeeded();
  void wakeIfNeeded(const QUuid& id);

 private:
  CockpitSession* restoredSession(const CockpitPrefs::Slot& slot, const std::optional<QUuid>& parentSessionId);
  void syncWorkspaceNavigatorAfterRestore(const QList<const CockpitSession*>& sessions);
  // Wakes the card (its parent first, then its sleeping children); the card when it slept.
  CockpitSession* wake(const QUuid& id);
  // Sets what the waking card resumes (WakeResume), and says so when its conversation is gone.
  void chooseResume(CockpitSession& session);

  Parts parts_;
};

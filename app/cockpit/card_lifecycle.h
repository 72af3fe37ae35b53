// Taking a card out of play — closing it for good, or putting it to sleep in the deferred state a
// restore creates, each with the card's child terminals first — and moving cards in the list.
//
// Main thread only. A closed card leaves the registry (which destroys it later), the selection,
// the links, the drawers and the view roles; its folder remembers its vaults and note.
#pragma once

#include <QObject>
#include <QUuid>

class CacheProbes;
class CockpitPoll;
class CardBottles;
class CardDrawers;
class CardFocus;
class CardLinks;
class CardRegistry;
class CockpitLayoutState;
class CockpitPersistence;
class CockpitSession;
class FinishNotices;
class LiveMatching;

class CardLifecycle : public QObject {
  Q_OBJECT
 public:
  // The parts a card's departure touches.
  struct Parts {
    CardRegistry& registry;
    LiveMatching& live;
    CockpitPoll& poll;
    CardFocus& focus;
    CockpitLayoutState& layout;
    CardDrawers& drawers;
    CardLinks& links;
    FinishNotices& finishNotices;
    CardBottles& bottles;
    CacheProbes& probes;
    CockpitPersistence& persistence;
  };

  explicit CardLifecycle(const Parts& parts, QObject* parent = nullptr);

  // Ends the card for good; its folder remembers its vaults and note.
  void close(CockpitSession& session);
  // Back to the deferred state, with its resume id brought up to date.
  void sleep(CockpitSession& session);
  void closeChildTerminal(CockpitSession& child);
  void move(const QUuid& id, const QUuid& to);
  bool reorderSession(const QUuid& id, const QUuid& target, bool after);

 private:
  void clearViewRoles(const QUuid& id);
  void purgeSleepPollState(const QUuid& id);

  Parts parts_;
};

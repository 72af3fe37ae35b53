// Reopening a team member or a favourite session as a card, without ever starting two agents
// for one session. A member whose transcript is there is resumed through CardResume (a card that
// already holds the session is only focused); a member without one gets a fresh agent card in
// its folder, under its name, opened for its team, so the store claims the new session into the
// team once it is live. A fresh card never carries the member's session id, so this part keeps,
// for as long as the card exists, which card reopened which member: reopening again only
// focuses that card. A resume still under way makes a second request do nothing.
//
// Main thread only. `done` hears the outcome on the main thread, at once or once the resume has
// opened its card; nothing after quit.
#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <functional>
#include <optional>

#include "catalog/favorite_info.h"

class CardBirths;
class CardRegistry;
class CardResume;
class CockpitLayoutState;
class CockpitPersistence;
class CockpitSession;
class LiveMatching;
struct GroupMemberInfo;

class CardReopen : public QObject {
  Q_OBJECT
 public:
  enum class Outcome {
    focused,        // a card already held the session: it is focused, nothing opened
    resumed,        // a new card resumes the session
    openedFresh,    // a new card starts a fresh agent session
    notResumable,   // a favourite whose transcript is gone: nothing opened
    underWay,       // a reopen of the same session has not finished: nothing done
    nothing,        // after quit, or an id that cannot be resumed
  };
  using Done = std::function<void(Outcome)>;

  CardReopen(CardRegistry& registry, LiveMatching& live, CockpitLayoutState& layout, CardBirths& births,
             CardResume& resume, CockpitPersistence& persistence, QObject* parent = nullptr);

  // `retomando`: resume the member's session (its transcript exists) rather than start afresh.
  void reopenMember(const GroupMemberInfo& member, bool retomando, Done done = {});
  // A shell favourite opens a shell in its folder; an agent favourite is resumed, or refused when
  // its transcript is gone.
  void reopenFavorite(const FavoriteInfo& favorite, Done done = {});

  // The card that reopened `sessionId`, while it is still in the cockpit.
  CockpitSession* reopenedCard(const QString& sessionId) const;
  // The first group that lists the session or remembers it in its roster.
  std::optional<QString> memberGroupId(const QString& sessionId) const;

 private:
  bool focusHeld(const QString& sessionId);
  void resume(const QString& sessionId, const QString& cwd, const QString& name, const std::optional<QString>& groupId,
              Done done);
  CockpitSession* openFresh(const GroupMemberInfo& member);
  CockpitSession* openShell(const FavoriteInfo& favorite);

  CardRegistry& cards_;
  LiveMatching& live_;
  CockpitLayoutState& layout_;
  CardBirths& births_;
  CardResume& resume_;
  CockpitPersistence& persistence_;
  QHash<QString, QPointer<CockpitSession>> reopened_;
  QSet<QString> underWay_;
};

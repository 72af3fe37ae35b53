// Opening a session picked in the catalog without ever running one agent session in two places,
// and forks of agent sessions running outside the cockpit (the outside session keeps running
// untouched).
//
// Main thread only. The live sessions are read off the main thread; the outcome is told on the
// main thread, and not after quit.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>
#include <optional>

#include "card/resume_conflict.h"
#include "live/live_session.h"

class CardBirths;
class CardRegistry;
class CockpitLayoutState;
class CockpitPersistence;
class CockpitSession;
class LiveMatching;

class CardResume : public QObject {
  Q_OBJECT
 public:
  // What opening a session picked in the catalog did: a card that already held it was brought
  // forward, a new card opened, or nothing opened.
  struct ResumeOutcome {
    enum class Kind { alreadyOpen, opened, cancelled };
    Kind kind = Kind::cancelled;
    QPointer<CockpitSession> card;
  };

  CardResume(CardRegistry& registry, LiveMatching& live, CockpitLayoutState& layout, CardBirths& births,
             CockpitPersistence& persistence, QObject* parent = nullptr);

  // The question about a live agent process of a session being resumed; ResumeConflict::ask
  // when none is installed.
  std::function<ResumeConflict::Decision(const LiveSession& session)> askResumeConflict;

  // Opens a card for a session of the catalog, never running one session in two places; `done`
  // hears the outcome on the main thread (not after terminateAll). A new card is opened for
  // `groupId` when one is given.
  void resumeFromCatalog(const QString& sessionId, const QString& cwd, const QString& name,
                         std::function<void(ResumeOutcome)> done, const std::optional<QString>& groupId = {});
  CockpitSession* forkExternal(const LiveSession& live);

 private:
  struct ResumeRequest {
    QString sessionId;
    QString cwd;
    QString name;
    std::optional<QString> groupId;
  };
  CockpitSession* makeResumeCard(const ResumeRequest& request, bool fork);

  CardRegistry& cards_;
  LiveMatching& live_;
  CockpitLayoutState& layout_;
  CardBirths& births_;
  CockpitPersistence& persistence_;
};

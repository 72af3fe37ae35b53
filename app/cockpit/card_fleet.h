// What the cockpit's cards add up to: the fleet snapshot the fleet panel and the phone show, the
// sessions of the token race, the processes' total cost, the count of working agents, and the
// decision a card's agent waits on.
//
// Main thread only. Reads the registry, the pairing and the titles; holds only the app state,
// weakly.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QUuid>
#include <optional>

#include "decisions/pending_decision.h"
#include "fleet/fleet_input.h"
#include "fleet/fleet_snapshot.h"
#include "live/process_sample.h"
#include "usage/session_token_tailer.h"

class AppState;
class CardRegistry;
class CardTitles;
class CockpitSession;
class LiveMatching;

class CardFleet : public QObject {
  Q_OBJECT
 public:
  struct FleetUsage {
    double megabytes = 0;
    double cpuPercent = 0;
    bool operator==(const FleetUsage&) const = default;
  };

  CardFleet(CardRegistry& registry, LiveMatching& live, CardTitles& titles, QObject* parent = nullptr);

  AppState* appState() const;
  void setAppState(AppState* state);
  std::optional<PendingDecision> pendingDecision(const CockpitSession& session) const;

  // The rolled-up fleet as seen at `now`: one row per top-level, launched card that has not exited.
  FleetSnapshot fleetSnapshot(const QDateTime& now) const;
  // The live agent sessions of the fleet's agent cards, in card order, exited cards included.
  QList<SessionTokenTailer::Ref> tokenRaceRefs() const;
  std::optional<FleetUsage> fleetUsage() const;
  // Megabytes and CPU per cent over the samples; none without samples.
  static std::optional<FleetUsage> usageOf(const QHash<QUuid, ProcessSample>& samples);
  // How many of the cards' live agent sessions work on a turn right now (the updater holds an
  // install while any does).
  int workingAgents() const;

 Q_SIGNALS:
  void appStateChanged();

 private:
  void noteReportedContextWindows();
  QList<CockpitSession*> fleetSessions() const;
  FleetInput fleetInput(const CockpitSession& card) const;

  CardRegistry& cards_;
  LiveMatching& live_;
  CardTitles& titles_;
  QPointer<AppState> appState_;
};

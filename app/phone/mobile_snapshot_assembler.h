// Gathers one phone snapshot from the live stores on the main thread: the fleet roll-up, alerts
// (newest first, stable), the token race (through the server's own tailer, only when some card
// races), process samples, open decisions, the plan's usage and burn, counts, permissions, the
// usage caches and the worktrees (the server's own worktree store, at most 60 rows, never the
// agent's own worktrees). `peakBurnRate` only rises.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QStringList>
#include <QUuid>
#include <functional>
#include <memory>
#include <optional>

#include "alerts/alert_event.h"
#include "cockpit/card_fleet.h"
#include "decisions/pending_decision.h"
#include "fleet/fleet_snapshot.h"
#include "live/process_sample.h"
#include "phone/mobile_fleet_snapshot.h"
#include "settings/perm_state.h"
#include "usage/provider_usage.h"
#include "usage/session_token_tailer.h"
#include "worktrees/repo_group.h"

class CardRegistry;
class LiveMatching;

class AppState;
class MobileUsageCache;
class UsageStore;
class WorktreeStore;

class MobileSnapshotAssembler : public QObject {
  Q_OBJECT
 public:
  static constexpr int kWorktreeRowLimit = 60;

  // Where the snapshot's values come from; each may be absent (its part stays empty).
  struct Sources {
    std::function<FleetSnapshot(const QDateTime&)> fleet;
    std::function<QList<SessionTokenTailer::Ref>()> raceRefs;
    std::function<QHash<QUuid, ProcessSample>()> samples;
    std::function<std::optional<CardFleet::FleetUsage>()> fleetUsage;
    std::function<QStringList()> cardFolders;
    std::function<QList<PendingDecision>()> pending;
    std::function<ProviderUsage()> reading;
    std::function<std::optional<UsageBurn>()> burn;
    std::function<QList<PermState>()> permissions;  // camera, microphone, speech, accessibility, notifications
    std::function<QList<AlertEvent>()> alerts;
    std::function<int()> unreadAlerts;
    std::function<QList<int>()> projectsPerWorkspace;
    std::function<QList<QStringList>()> groupFolders;  // one entry per work group
    std::function<int()> favorites;
    std::function<QStringList()> ledgerPaths;
    // The token race's totals, answered on the main thread (the server binds its own tailer).
    std::function<void(const QList<SessionTokenTailer::Ref>&, const QDateTime&, QObject*,
                       std::function<void(QHash<QString, SessionTokens>)>)>
        raceTotals;

    // The app's stores: the cockpit's cards, their pairing and fleet, the app state, the usage
    // store and the shared stores; no token race.
    static Sources of(CardRegistry* registry, LiveMatching* live, CardFleet* fleet, AppState* appState,
                      UsageStore* usage, std::function<QList<PermState>()> permissions);
  };

  MobileSnapshotAssembler(Sources sources, MobileUsageCache* cache, WorktreeStore* worktrees, QObject* parent = nullptr);

  void currentSnapshot(std::function<void(MobileFleetSnapshot)> done);
  double peakBurnRate() const { return peakBurnRate_; }

  // The rows the snapshot lists from a worktree store's groups.
  static QList<MobileWorktreeRow> worktreeRows(const QList<RepoGroup>& repos);
  std::function<QDateTime()> now;

 private:
  void finish(MobileFleetSnapshot snapshot, std::function<void(MobileFleetSnapshot)> done);
  void fillBurn(MobileFleetSnapshot& snapshot);
  void fillUsage(MobileFleetSnapshot& snapshot, const QDateTime& at);
  void fillCounts(MobileFleetSnapshot& snapshot);
  QList<MobileWorktreeRow> worktreeSnapshotRows();

  Sources sources_;
  MobileUsageCache* cache_;
  WorktreeStore* worktrees_;
  double peakBurnRate_ = 0;
};

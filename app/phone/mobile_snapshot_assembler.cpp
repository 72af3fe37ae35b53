#include "phone/mobile_snapshot_assembler.h"

#include <QFileInfo>
#include <algorithm>
#include <cmath>

#include "alerts/alert_center.h"
#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "decisions/app_state.h"
#include "groups/work_group_store.h"
#include "phone/mobile_usage_cache.h"
#include "usage/usage_projection.h"
#include "usage/usage_store.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_ledger.h"
#include "worktrees/worktree_store.h"
#include "cockpit/card_fleet.h"
#include "cockpit/card_registry.h"
#include "cockpit/live_matching.h"
#include "vault/user_stores.h"

MobileSnapshotAssembler::Sources MobileSnapshotAssembler::Sources::of(CardRegistry* registry, LiveMatching* live,
                                                                      CardFleet* fleet, AppState* appState,
                                                                      UsageStore* usage,
                                                                      std::function<QList<PermState>()> permissions) {
  Sources s;
  QPointer<CardRegistry> cards(registry);
  QPointer<LiveMatching> matching(live);
  QPointer<CardFleet> roll(fleet);
  QPointer<AppState> state(appState);
  QPointer<UsageStore> plan(usage);
  s.fleet = [roll](const QDateTime& now) { return roll ? roll->fleetSnapshot(now) : FleetSnapshot(); };
  s.raceRefs = [roll] { return roll ? roll->tokenRaceRefs() : QList<SessionTokenTailer::Ref>(); };
  s.samples = [matching] { return matching ? matching->samples() : QHash<QUuid, ProcessSample>(); };
  s.fleetUsage = [roll] { return roll ? roll->fleetUsage() : std::nullopt; };
  s.cardFolders = [cards] {
    QStringList folders;
    if (cards)
      for (const CockpitSession* session : cards->sessions()) folders.append(session->cwd());
    return folders;
  };
  s.pending = [state] { return state ? state->pending() : QList<PendingDecision>(); };
  s.reading = [plan] { return plan ? plan->claude() : ProviderUsage(); };
  s.burn = [plan] { return plan ? plan->sessionBurn() : std::nullopt; };
  s.permissions = std::move(permissions);
  s.alerts = [] { return AlertCenter::shared().events(); };
  s.unreadAlerts = [] { return AlertCenter::shared().unreadCount(); };
  // The user's stores outlive the cockpit's parts; they are read only while the registry that
  // carries them was there to be asked.
  const std::optional<UserStores> stores =
      registry ? std::optional<UserStores>(registry->userStores()) : std::nullopt;
  s.projectsPerWorkspace = [stores] {
    QList<int> counts;
    if (stores)
      for (const AppWorkspace& workspace : stores->workspaces.workspaces()) counts.append(int(workspace.projects.size()));
    return counts;
  };
  s.groupFolders = [stores] {
    QList<QStringList> folders;
    if (stores)
      for (const WorkGroup& group : stores->groups.groups()) folders.append(group.workspaces);
    return folders;
  };
  s.favorites = [] { return int(SessionPrefs::shared().favorites().size()); };
  s.ledgerPaths = [] { return WorktreeLedger::shared().origins().keys(); };
  return s;
}

MobileSnapshotAssembler::MobileSnapshotAssembler(Sources sources, MobileUsageCache* cache, WorktreeStore* worktrees,
                                                 QObject* parent)
    : QObject(parent), sources_(std::move(sources)), cache_(cache), worktrees_(worktrees) {
  now = [] { return QDateTime::currentDateTimeUtc(); };
}

void MobileSnapshotAssembler::currentSnapshot(std::function<void(MobileFleetSnapshot)> done) {
  QPointer<MobileSnapshotAssembler> self(this);
  cache_->refreshDailyIfNeeded([self, done = std::move(done)]() mutable {
    if (!self) return;
    MobileFleetSnapshot snapshot;
    if (self->sources_.alerts) snapshot.alerts = self->sources_.alerts();
    const QList<SessionTokenTailer::Ref> refs = self->sources_.raceRefs ? self->sources_.raceRefs() : QList<SessionTokenTailer::Ref>();
    if (refs.isEmpty() || !self->sources_.raceTotals) return self->finish(std::move(snapshot), std::move(done));
    self->sources_.raceTotals(refs, self->now(), self,
                              [self, snapshot = std::move(snapshot), done](QHash<QString, SessionTokens> totals) mutable {
                                if (!self) return;
                                for (auto it = totals.cbegin(); it != totals.cend(); ++it)
                                  snapshot.raceTotals.append({it.key(), it.value()});
                                self->finish(std::move(snapshot), std::move(done));
                              });
  });
}

void MobileSnapshotAssembler::finish(MobileFleetSnapshot snapshot, std::function<void(MobileFleetSnapshot)> done) {
  const QDateTime at = now();
  std::stable_sort(snapshot.alerts.begin(), snapshot.alerts.end(),
                   [](const AlertEvent& a, const AlertEvent& b) { return a.at > b.at; });
  if (sources_.fleetUsage)
    if (std::optional<CardFleet::FleetUsage> usage = sources_.fleetUsage()) {
      snapshot.fleetMemoryMB = usage->megabytes;
      snapshot.fleetCPUPercent = usage->cpuPercent;
    }
  if (sources_.fleet) snapshot.fleet = sources_.fleet(at);
  const QHash<QUuid, ProcessSample> samples = sources_.samples ? sources_.samples() : QHash<QUuid, ProcessSample>();
  for (const FleetRow& row : snapshot.fleet.rows) {
    const auto sample = samples.constFind(row.cardId);
    if (sample == samples.cend()) continue;
    snapshot.raceProcessUsage.append(
        {row.cardId, MobileProcessUsage{double(sample->residentBytes) / 1'048'576.0, sample->cpuFraction * 100}});
  }
  fillBurn(snapshot);
  if (sources_.unreadAlerts) snapshot.unreadAlertCount = sources_.unreadAlerts();
  if (sources_.pending) snapshot.pendingDecisions = sources_.pending();
  fillUsage(snapshot, at);
  fillCounts(snapshot);
  snapshot.worktreeRows = worktreeSnapshotRows();
  snapshot.generatedAt = now();
  if (done) done(std::move(snapshot));
}

void MobileSnapshotAssembler::fillBurn(MobileFleetSnapshot& snapshot) {
  const std::optional<UsageBurn> burn = sources_.burn ? sources_.burn() : std::nullopt;
  if (!burn) return;
  snapshot.burnMinutes = burn->minutes;
  if (!burn->tokensPerMinute) return;
  const double rate = *burn->tokensPerMinute;
  snapshot.burnTokensPerMinute = rate;
  if (std::isfinite(rate)) peakBurnRate_ = std::max(peakBurnRate_, rate);  // a NaN must not stick as the peak
  if (peakBurnRate_ > 0 && std::isfinite(rate)) snapshot.burnRatePercent = std::min(rate / peakBurnRate_ * 100, 100.0);
}

void MobileSnapshotAssembler::fillUsage(MobileFleetSnapshot& snapshot, const QDateTime& at) {
  const ProviderUsage reading = sources_.reading ? sources_.reading() : ProviderUsage();
  snapshot.sessionPercent = reading.sessionPercent;
  snapshot.sessionResetsAt = reading.sessionResetsAt;
  snapshot.weeklyPercent = reading.weeklyPercent;
  snapshot.weeklyResetsAt = reading.weeklyResetsAt;
  if (reading.weeklyResetsAt) {
    if (std::optional<UsageProjection> projection =
            UsageProjection::build(cache_->dailyRaw(), reading.weeklyPercent.value_or(0), *reading.weeklyResetsAt, at)) {
      for (const UsageProjectionPoint& point : projection->points)
        snapshot.weeklyProjectionPoints.append({point.date, point.percent, point.isProjected});
      snapshot.weeklyProjectedPercent = projection->percentAtReset;
      snapshot.weeklyProjectionCrossing = projection->crossing;
    }
  }
  snapshot.dailyTokens = cache_->daily();
  snapshot.quotaCeilingHits = cache_->quotaCeilingHits();
  snapshot.sessionWindows = cache_->windows();
  snapshot.todayCost = cache_->todayCost();
  snapshot.modelShares = cache_->modelShares();
  snapshot.reportInsights = cache_->reportInsights();
}

void MobileSnapshotAssembler::fillCounts(MobileFleetSnapshot& snapshot) {
  if (sources_.groupFolders) snapshot.teamsCount = int(sources_.groupFolders().size());
  if (sources_.projectsPerWorkspace) {
    const QList<int> projects = sources_.projectsPerWorkspace();
    snapshot.workspacesCount = int(projects.size());
    for (int count : projects) snapshot.projectsCount += count;
  }
  if (sources_.favorites) snapshot.favoritesCount = sources_.favorites();
  if (sources_.permissions) {
    const QList<PermState> states = sources_.permissions();
    snapshot.permissionsGranted = int(std::count(states.cbegin(), states.cend(), PermState::granted));
  }
  snapshot.permissionsTotal = 5;
}

QList<MobileWorktreeRow> MobileSnapshotAssembler::worktreeSnapshotRows() {
  if (!worktrees_) return {};
  QStringList seeds = sources_.cardFolders ? sources_.cardFolders() : QStringList();
  if (sources_.groupFolders)
    for (const QStringList& folders : sources_.groupFolders()) seeds += folders;
  if (sources_.ledgerPaths) seeds += sources_.ledgerPaths();
  worktrees_->refresh(seeds, false);
  return worktreeRows(worktrees_->repos());
}

QList<MobileWorktreeRow> MobileSnapshotAssembler::worktreeRows(const QList<RepoGroup>& repos) {
  QList<MobileWorktreeRow> rows;
  for (const RepoGroup& group : repos) {
    for (const RepoGroup::Row& row : group.minhas()) {
      if (rows.size() >= kWorktreeRowLimit) return rows;
      MobileWorktreeRow out;
      out.name = QFileInfo(row.tree.path).fileName();
      out.branch = row.tree.branch;
      if (row.status) {
        out.dirty = row.status->dirty;
        out.ahead = row.status->ahead;
        out.behind = row.status->behind;
        out.unpushed = row.status->unpushedToUpstream;
        out.unpulled = row.status->unpulledFromUpstream;
      }
      if (row.origin) out.originBase = row.origin->base;
      out.originForked = row.origin && row.origin->forkedFrom.has_value();
      out.isMain = row.tree.isMain;
      rows.append(out);
    }
  }
  return rows;
}

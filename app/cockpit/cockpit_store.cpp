#include "cockpit/cockpit_store.h"

#include <QSettings>
#include <algorithm>

#include "card/cockpit_session.h"
#include "card/terminal_focus.h"
#include "report/session_activity_recorder.h"
#include "catalog/cc_transcript_reader.h"
#include "cockpit/poll_ticker.h"
#include "keepawake/power_hold_coordinator.h"
#include "keepawake/power_source_monitor.h"
#include "keepawake/sleep_guard.h"
#include "kit/settings_values.h"
#include "decisions/app_state.h"
#include "usage/usage_history_store.h"

namespace {

// The stored size clamped to what the terminals show; nothing stored, not a number, 0 or less: 11.
double storedTerminalFontSize() {
  const double stored = SettingsValues::readDouble(QSettings(), CockpitStore::kTerminalFontSizeKey, 0);
  if (!(stored > 0)) return CockpitStore::kDefaultFontSize;
  return std::clamp(stored, CockpitStore::kMinFontSize, CockpitStore::kMaxFontSize);
}

}  // namespace

CockpitStore::CockpitStore(QObject* parent) : CockpitStore(nullptr, nullptr, parent) {}

CockpitStore::CockpitStore(std::unique_ptr<SleepGuard> sleepGuard, std::unique_ptr<PowerHoldCoordinator> powerHold,
                           QObject* parent)
    : QObject(parent),
      terminalFontSize_(storedTerminalFontSize()),
      transcriptReader_(std::make_unique<CCTranscriptReader>()),
      powerHold_(std::move(powerHold)),
      sleepGuard_(std::move(sleepGuard)),
      navigatorClock_(QDateTime::currentDateTime()),
      prefs_(std::make_unique<CockpitPrefs>()) {
  if (!powerHold_) powerHold_ = std::make_unique<PowerHoldCoordinator>();
  if (!sleepGuard_)
    sleepGuard_ = std::make_unique<SleepGuard>(powerHold_->creditGuardChannel(), std::make_unique<PowerSourceMonitor>(),
                                               std::make_unique<SystemSuspendingClock>());
  powerHold_->bind(sleepGuard_.get());
}

CockpitStore::~CockpitStore() {
  // The cards go with the store; their processes end as each card does when destroyed.
  qDeleteAll(sessions_);
  sessions_.clear();
}

QString CockpitStore::rawValue(PollHolder holder) {
  switch (holder) {
    case PollHolder::cockpitWindow: return QStringLiteral("cockpit");
    case PollHolder::fleetMonitor: return QStringLiteral("monitor");
    case PollHolder::tendrel: return QStringLiteral("tendrel");
    case PollHolder::mobileClients: return QStringLiteral("mobile");
  }
  return {};
}

std::optional<CockpitStore::PollHolder> CockpitStore::pollHolderFromRaw(const QString& raw) {
  for (const PollHolder holder : allPollHolders)
    if (rawValue(holder) == raw) return holder;
  return std::nullopt;
}

// ---- published setters with no side effect of their own

void CockpitStore::setSessions(const QList<CockpitSession*>& cards) {
  sessions_ = cards;
  Q_EMIT sessionsChanged();
}

void CockpitStore::setFocused(const std::optional<QUuid>& id) { publish(focused_, id, &CockpitStore::focusedChanged); }

void CockpitStore::setFloatedSessionId(const std::optional<QUuid>& id) {
  publish(floatedSessionId_, id, &CockpitStore::floatedSessionIdChanged);
}

void CockpitStore::setSelected(const QSet<QUuid>& ids) { publish(selected_, ids, &CockpitStore::selectedChanged); }

void CockpitStore::setSelectionMode(bool on) { publish(selectionMode_, on, &CockpitStore::selectionModeChanged); }

void CockpitStore::setOptionScrollOverlay(bool shown) {
  publish(optionScrollOverlay_, shown, &CockpitStore::optionScrollOverlayChanged);
}

void CockpitStore::setVisibleOrder(const QList<QUuid>& ids) {
  publish(visibleOrder_, ids, &CockpitStore::visibleOrderChanged);
}

void CockpitStore::setGridColumns(int columns) { publish(gridColumns_, columns, &CockpitStore::gridColumnsChanged); }

void CockpitStore::setCockpitTabVisible(bool visible) {
  publish(cockpitTabVisible_, visible, &CockpitStore::cockpitTabVisibleChanged);
}

SessionActivityRecorder* CockpitStore::activity() const { return activity_; }

AppState* CockpitStore::appState() const { return appState_; }

void CockpitStore::setActivity(SessionActivityRecorder* recorder) {
  if (activity_ == recorder) return;
  activity_ = recorder;
  Q_EMIT activityChanged();
}

void CockpitStore::setAppState(AppState* state) {
  if (appState_ == state) return;
  appState_ = state;
  Q_EMIT appStateChanged();
}

// ---- lookups

CockpitSession* CockpitStore::card(const QUuid& id) const {
  for (CockpitSession* session : sessions_)
    if (session->id() == id) return session;
  return nullptr;
}

CockpitSession* CockpitStore::sessionResuming(const QString& sessionId) const {
  for (CockpitSession* session : sessions_) {
    if (session->resumeSessionId() == sessionId) return session;
    const auto live = resolved_.constFind(session->id());
    if (live != resolved_.constEnd() && live->sessionId == sessionId) return session;
  }
  return nullptr;
}

CockpitSession* CockpitStore::sessionOwning(const QObject* responder) const {
  if (!responder) return nullptr;
  for (CockpitSession* session : sessions_)
    if (session->terminal()->contains(responder)) return session;
  return nullptr;
}

QList<CockpitSession*> CockpitStore::children(const QUuid& of) const {
  QList<CockpitSession*> result;
  for (CockpitSession* session : sessions_)
    if (session->parentSessionId() == of) result.append(session);
  return result;
}

CockpitSession* CockpitStore::parent(const CockpitSession& of) const {
  return of.parentSessionId() ? card(*of.parentSessionId()) : nullptr;
}

QString CockpitStore::liveCwd(const CockpitSession& session) const {
  const auto live = resolved_.constFind(session.id());
  return live != resolved_.constEnd() ? live->cwd : session.cwd();
}

QSet<qint32> CockpitStore::ourPids() const {
  QSet<qint32> pids;
  for (const CockpitSession* session : sessions_) {
    if (!session->terminal() || !session->terminal()->isProcessRunning()) continue;
    if (const qint32 pid = session->terminal()->processId(); pid != 0) pids.insert(pid);
  }
  return pids;
}

std::optional<CockpitStore::FleetUsage> CockpitStore::usageOf(const QHash<QUuid, ProcessSample>& samples) {
  if (samples.isEmpty()) return std::nullopt;
  FleetUsage usage;
  for (const ProcessSample& sample : samples) {
    usage.megabytes += double(sample.residentBytes) / 1048576.0;
    usage.cpuPercent += sample.cpuFraction * 100.0;
  }
  return usage;
}

UsageHistoryStore* CockpitStore::usageHistory() const { return usageHistory_.data(); }

void CockpitStore::setUsageHistory(UsageHistoryStore* history) {
  usageHistory_ = history;
  // The first history handed over computes the profiles at once.
  refreshContextProfilesIfStale();
}

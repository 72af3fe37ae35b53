// Context profiles from the usage history (each project's usual starting context), and the
// context audits built on them.
//
// Main thread only. The profiles are computed off the main thread, at most once in ten minutes,
// starting when the first history is handed over; the history is held weakly.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <optional>

#include "cockpit/cockpit_clock.h"
#include "tendrel/tendrel_context.h"
#include "tendrel/tendrel_context_audit.h"

class CockpitSession;
class UsageHistoryStore;

class ContextProfiles : public QObject {
  Q_OBJECT
 public:
  explicit ContextProfiles(const CockpitClock& clock, QObject* parent = nullptr);

  // The app's usage history, handed over at each show of the cockpit window.
  UsageHistoryStore* usageHistory() const;
  void setUsageHistory(UsageHistoryStore* history);
  const std::optional<QDateTime>& profilesLoadedAt() const { return profilesLoadedAt_; }
  // Project path to its context profile; empty until the first refresh has answered.
  const TendrelContext::Profiles& contextProfiles() const { return contextProfiles_; }
  void refreshContextProfilesIfStale();
  // What the card's starting context costs above the user's usual one; none until profiles are read.
  std::optional<TendrelContextAudit> contextAudit(const CockpitSession& session) const;

 Q_SIGNALS:
  void profilesLoadedAtChanged();
  void contextProfilesChanged();

 private:
  friend struct CockpitStoreProbe;

  const CockpitClock& clock_;
  QPointer<UsageHistoryStore> usageHistory_;
  std::optional<QDateTime> profilesLoadedAt_;
  TendrelContext::Profiles contextProfiles_;
};

// Context profiles from the usage history, and the context audits built on them.
#include <QPointer>

#include "card/cockpit_session.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/publish_field.h"
#include "tendrel/tendrel_context.h"
#include "usage/usage_history_store.h"

namespace {

// The profiles are computed over every scanned turn: at most once in this many seconds.
constexpr qint64 kProfilesStaleSeconds = 600;

}  // namespace

ContextProfiles::ContextProfiles(const CockpitClock& clock, QObject* parent) : QObject(parent), clock_(clock) {}

UsageHistoryStore* ContextProfiles::usageHistory() const { return usageHistory_.data(); }

void ContextProfiles::setUsageHistory(UsageHistoryStore* history) {
  usageHistory_ = history;
  // The first history handed over computes the profiles at once.
  refreshContextProfilesIfStale();
}

void ContextProfiles::refreshContextProfilesIfStale() {
  const QDateTime now = cockpitNow(clock_);
  if (profilesLoadedAt_ && profilesLoadedAt_->secsTo(now) < kProfilesStaleSeconds) return;
  if (!usageHistory_) return;
  // Set before the work starts, so calls while it runs start no second computation.
  publishField(this, profilesLoadedAt_, std::optional<QDateTime>(now), &ContextProfiles::profilesLoadedAtChanged);
  usageHistory_->contextProfiles([store = QPointer<ContextProfiles>(this)](const TendrelContext::Profiles& profiles) {
    if (store) publishField(store.data(), store->contextProfiles_, profiles, &ContextProfiles::contextProfilesChanged);
  });
}

std::optional<TendrelContextAudit> ContextProfiles::contextAudit(const CockpitSession& session) const {
  const qint64 fresh = session.cacheBar().freshPrefixTokens;
  if (fresh <= 0 || session.contextModel().isEmpty()) return std::nullopt;
  const auto profile = contextProfiles_.constFind(session.cwd());
  if (profile == contextProfiles_.cend() || !profile->medianTurns || *profile->medianTurns <= 0) return std::nullopt;
  return TendrelContext::audit(fresh, TendrelContext::corpus(contextProfiles_), *profile->medianTurns,
                               session.contextModel());
}

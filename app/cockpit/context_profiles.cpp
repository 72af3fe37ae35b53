// Context profiles from the usage history, the context audits built on them, and the supervisor's
// hold on the poll while a supervised card's cache is worth keeping warm.
#include <QPointer>

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "tendrel/tendrel_context.h"
#include "usage/usage_history_store.h"

namespace {

// The profiles are computed over every scanned turn: at most once in this many seconds.
constexpr qint64 kProfilesStaleSeconds = 600;

}  // namespace

void CockpitStore::refreshContextProfilesIfStale() {
  const QDateTime now = currentDate();
  if (profilesLoadedAt_ && profilesLoadedAt_->secsTo(now) < kProfilesStaleSeconds) return;
  if (!usageHistory_) return;
  // Set before the work starts, so calls while it runs start no second computation.
  publish(profilesLoadedAt_, std::optional<QDateTime>(now), &CockpitStore::profilesLoadedAtChanged);
  usageHistory_->contextProfiles([store = QPointer<CockpitStore>(this)](const TendrelContext::Profiles& profiles) {
    if (store) store->publish(store->contextProfiles_, profiles, &CockpitStore::contextProfilesChanged);
  });
}

std::optional<TendrelContextAudit> CockpitStore::contextAudit(const CockpitSession& session) const {
  const qint64 fresh = session.cacheBar().freshPrefixTokens;
  if (fresh <= 0 || session.contextModel().isEmpty()) return std::nullopt;
  const auto profile = contextProfiles_.constFind(session.cwd());
  if (profile == contextProfiles_.cend() || !profile->medianTurns || *profile->medianTurns <= 0) return std::nullopt;
  return TendrelContext::audit(fresh, TendrelContext::corpus(contextProfiles_), *profile->medianTurns,
                               session.contextModel());
}

void CockpitStore::syncTendrelPoll() {
  const QDateTime now = currentDate();
  bool counts = false;
  for (const CockpitSession* card : sessions_) {
    if (!resolved_.contains(card->id())) continue;
    const std::optional<TendrelResumeCost> cost = card->resumeCost();
    counts = card->ambrel().isExperiment() && card->bottleStrikes() < kBottleStrikeLimit &&
             !card->cacheBar().invalidatedBy && (!cost || now < cost->coldAt);
    if (counts) break;
  }
  const bool held = pollHolders_.contains(PollHolder::tendrel);
  if (counts && !held) acquirePoll(PollHolder::tendrel);
  if (!counts && held) releasePoll(PollHolder::tendrel);
}

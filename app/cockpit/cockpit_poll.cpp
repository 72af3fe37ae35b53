// The poll holders and the ticker: who keeps the cockpit ticking, how often, the navigator's clock
// each visible tick advances, and the supervisor's hold on the poll.
#include "cockpit/cockpit_poll.h"

#include "card/cockpit_session.h"
#include "cockpit/cache/cache_bars.h"
#include "cockpit/card_registry.h"
#include "cockpit/live_matching.h"
#include "cockpit/poll_ticker.h"
#include "groups/work_group_store.h"
#include "vault/user_stores.h"

namespace {

bool visibleHolderIn(const QSet<CockpitPoll::PollHolder>& holders) {
  return holders.contains(CockpitPoll::PollHolder::cockpitWindow) ||
         holders.contains(CockpitPoll::PollHolder::fleetMonitor);
}

}  // namespace

CockpitPoll::CockpitPoll(CardRegistry& registry, LiveMatching& live, const CockpitClock& clock, QObject* parent)
    : QObject(parent), cards_(registry), live_(live), clock_(clock), navigatorClock_(QDateTime::currentDateTime()) {}

CockpitPoll::~CockpitPoll() = default;

QString CockpitPoll::rawValue(PollHolder holder) {
  switch (holder) {
    case PollHolder::cockpitWindow: return QStringLiteral("cockpit");
    case PollHolder::fleetMonitor: return QStringLiteral("monitor");
    case PollHolder::tendrel: return QStringLiteral("tendrel");
    case PollHolder::mobileClients: return QStringLiteral("mobile");
  }
  return {};
}

std::optional<CockpitPoll::PollHolder> CockpitPoll::pollHolderFromRaw(const QString& raw) {
  for (const PollHolder holder : allPollHolders)
    if (rawValue(holder) == raw) return holder;
  return std::nullopt;
}

void CockpitPoll::acquirePoll(PollHolder holder) {
  const bool wasEmpty = pollHolders_.isEmpty();
  pollHolders_.insert(holder);
  Q_EMIT pollHoldersChanged();  // also when it was there already
  if (wasEmpty) start();
}

void CockpitPoll::releasePoll(PollHolder holder) {
  // Asked while the releasing holder still counts: a supervised card may keep the ticker alive.
  if (holder != PollHolder::tendrel) syncTendrelPoll();
  pollHolders_.remove(holder);
  Q_EMIT pollHoldersChanged();
  if (pollHolders_.isEmpty() && ticker_) stopTicker();
}

void CockpitPoll::start() {
  if (cards_.terminated()) return;
  if (duties.beforeStart) duties.beforeStart();
  // A card opened for a group keeps its fresh session for its own claim: no earlier group covering
  // the folder may adopt it first, or the claim would then be refused for good.
  QPointer<LiveMatching> matching(&live_);
  cards_.userStores().groups.setAwaitingClaim(
      [matching](const LiveSession& live) { return matching && matching->awaitingClaim(live); });
  // A member asleep in a card stays its group's: a session woken before it in its folder (its own
  // fork, say) is not taken into the group in its place.
  cards_.userStores().groups.setHeldFolder([matching](const QString& sessionId) -> std::optional<QString> {
    return matching ? matching->heldFolder(sessionId) : std::nullopt;
  });
  if (ticker_) return;
  ticker_ = new PollTicker(this);
  Q_EMIT tickerChanged();
}

void CockpitPoll::stopTicker() {
  if (!ticker_) return;
  // A tick in progress still finishes; the loop then ends instead of sleeping.
  ticker_->cancel();
  ticker_->deleteLater();
  ticker_ = nullptr;
  Q_EMIT tickerChanged();
}

double CockpitPoll::pollSleepInterval() const {
  return visibleHolderIn(pollHolders_) ? kVisiblePollInterval : kBackgroundPollInterval;
}

void CockpitPoll::tick(std::function<void()> done) { live_.resolve(std::move(done)); }

void CockpitPoll::finishTick(bool changed) {
  if (visibleHolderIn(pollHolders_)) {
    // In UTC: the rows measure every card's age against it, and a local time converts at each use.
    navigatorClock_ = cockpitNow(clock_).toUTC();
    Q_EMIT navigatorClockChanged();
    ++navigatorClockTick_;
    Q_EMIT navigatorClockTickChanged();
    if (changed && onResolved) onResolved();
  }
  syncTendrelPoll();
}

void CockpitPoll::syncTendrelPoll() {
  const QDateTime now = cockpitNow(clock_);
  bool counts = false;
  for (const CockpitSession* card : cards_.sessions()) {
    if (!live_.resolved().contains(card->id())) continue;
    const std::optional<TendrelResumeCost> cost = card->resumeCost();
    counts = card->ambrel().isExperiment() && card->bottleStrikes() < CacheBars::kBottleStrikeLimit &&
             !card->cacheBar().invalidatedBy && (!cost || now < cost->coldAt);
    if (counts) break;
  }
  const bool held = pollHolders_.contains(PollHolder::tendrel);
  if (counts && !held) acquirePoll(PollHolder::tendrel);
  if (!counts && held) releasePoll(PollHolder::tendrel);
}

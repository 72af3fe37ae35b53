#include "cockpit/cockpit_store.h"

#include "card/cockpit_session.h"
#include "catalog/cc_transcript_reader.h"
#include "cockpit/cache/cache_bars.h"
#include "cockpit/cache/cache_probes.h"
#include "cockpit/card_births.h"
#include "cockpit/cache/card_bottles.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_fleet.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_forks.h"
#include "cockpit/card_handoffs.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_links.h"
#include "cockpit/card_names.h"
#include "cockpit/card_preflight.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_relaunch.h"
#include "cockpit/card_resume.h"
#include "cockpit/card_reopen.h"
#include "cockpit/card_review.h"
#include "cockpit/card_reviewers.h"
#include "cockpit/card_settings.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_typing.h"
#include "cockpit/card_worktrees.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/cache/context_profiles.h"
#include "cockpit/finish_notices.h"
#include "cockpit/live_matching.h"
#include "keepawake/power_hold_coordinator.h"
#include "keepawake/power_source_monitor.h"
#include "keepawake/sleep_guard.h"
#include "vault/owned_user_stores.h"

CockpitStore::CockpitStore(const UserStores& stores, QObject* parent)
    : CockpitStore(nullptr, &stores, nullptr, nullptr, parent) {}

CockpitStore::CockpitStore(QObject* parent) : CockpitStore(nullptr, nullptr, parent) {}

CockpitStore::CockpitStore(std::unique_ptr<SleepGuard> sleepGuard, std::unique_ptr<PowerHoldCoordinator> powerHold,
                           QObject* parent)
    : CockpitStore(std::make_unique<OwnedUserStores>(), nullptr, std::move(sleepGuard), std::move(powerHold), parent) {}

CockpitStore::CockpitStore(std::unique_ptr<OwnedUserStores> owned, const UserStores* given,
                           std::unique_ptr<SleepGuard> sleepGuard, std::unique_ptr<PowerHoldCoordinator> powerHold,
                           QObject* parent)
    : QObject(parent),
      ownedStores_(std::move(owned)),
      stores_(given ? *given : ownedStores_->refs()),
      powerHold_(std::move(powerHold)),
      sleepGuard_(std::move(sleepGuard)),
      transcriptReader_(std::make_unique<CCTranscriptReader>()) {
  if (!powerHold_) powerHold_ = std::make_unique<PowerHoldCoordinator>();
  if (!sleepGuard_)
    sleepGuard_ = std::make_unique<SleepGuard>(powerHold_->creditGuardChannel(), std::make_unique<PowerSourceMonitor>(),
                                               std::make_unique<SystemSuspendingClock>());
  powerHold_->bind(sleepGuard_.get());
  createParts();
  wireTick();
}

CockpitStore::~CockpitStore() {
  // The cards go first, while every part they may still reach lives; their processes end as each
  // card does when destroyed.
  registry_->destroyCards();
}

void CockpitStore::createParts() {
  CCTranscriptReader& reader = *transcriptReader_;
  registry_ = std::make_unique<CardRegistry>(stores_);
  CardRegistry& cards = *registry_;
  live_ = std::make_unique<LiveMatching>(cards, clock);
  poll_ = std::make_unique<CockpitPoll>(cards, *live_, clock);
  titles_ = std::make_unique<CardTitles>(cards, *live_, reader);
  fleet_ = std::make_unique<CardFleet>(cards, *live_, *titles_);
  focus_ = std::make_unique<CardFocus>(cards);
  layout_ = std::make_unique<CockpitLayoutState>(cards, *focus_);
  links_ = std::make_unique<CardLinks>(cards, *live_, *titles_);
  persistence_ = std::make_unique<CockpitPersistence>(cards, *live_, *layout_);
  births_ = std::make_unique<CardBirths>(cards, *live_, *focus_, *layout_, *persistence_);
  drawers_ = std::make_unique<CardDrawers>(cards, *focus_, *layout_, *births_);
  cacheBars_ = std::make_unique<CacheBars>(cards, *live_, reader, clock);
  probes_ = std::make_unique<CacheProbes>(cards, *cacheBars_, reader, clock);
  context_ = std::make_unique<ContextProfiles>(clock);
  bottles_ = std::make_unique<CardBottles>(cards, *context_, clock);
  finishNotices_ = std::make_unique<FinishNotices>(cards, *live_, *titles_, *layout_, reader, clock);
  forks_ = std::make_unique<CardForks>(cards, *live_, *births_);
  handoffs_ = std::make_unique<CardHandoffs>(cards, *live_, *titles_, *births_, *forks_, clock);
  resume_ = std::make_unique<CardResume>(cards, *live_, *layout_, *births_, *persistence_);
  reopen_ = std::make_unique<CardReopen>(cards, *live_, *layout_, *births_, *resume_, *persistence_);
  lifecycle_ = std::make_unique<CardLifecycle>(CardLifecycle::Parts{cards, *live_, *poll_, *focus_, *layout_, *drawers_, *links_,
                                                                    *finishNotices_, *bottles_, *probes_,
                                                                    *persistence_});
  settings_ = std::make_unique<CardSettings>(cards, *live_, *titles_, *persistence_);
  relaunch_ = std::make_unique<CardRelaunch>(CardRelaunch::Parts{cards, *live_, *focus_, *layout_, *drawers_, *links_,
                                                                 *finishNotices_, *settings_, *lifecycle_,
                                                                 *persistence_});
  restore_ = std::make_unique<CockpitRestore>(
      CockpitRestore::Parts{cards, *live_, *focus_, *layout_, *drawers_, *cacheBars_, *persistence_});
  names_ = std::make_unique<CardNames>(cards, *live_, *titles_, *persistence_, clock);
  typing_ = std::make_unique<CardTyping>(cards, *live_, *titles_);
  preflight_ = std::make_unique<CardPreflight>(cards, *live_, *layout_, *births_, *context_, *persistence_);
  review_ = std::make_unique<CardReview>(*live_, *births_, clock);
  reviewers_ = std::make_unique<CardReviewers>(cards, *live_);
  worktrees_ = std::make_unique<CardWorktrees>(cards, *layout_, *births_, *persistence_);
}

void CockpitStore::wireTick() {
  poll_->duties.beforeStart = [this] { restore_->restoreIfNeeded(); };
  live_->duties.finishing = [this](bool changed) { poll_->finishTick(changed); };
  live_->duties.afterPairing = [this](const QHash<QUuid, LiveSession>& resolved) {
    titles_->refreshTitles(resolved);
    persistence_->keepAnchors(resolved);
    live_->claimGroups(resolved);
    forks_->announceWorktreeForks(resolved);
    if (cacheDutiesEnabled) {
      probes_->probeInFlightRequests(resolved);
      context_->refreshContextProfilesIfStale();
      bottles_->feedBottlesIfNeeded(resolved);
      cacheBars_->noteCacheBarState(resolved);
    }
    handoffs_->deliverPendingHandoffs();
  };
}

void CockpitStore::terminateAll() {
  if (registry_->terminated()) return;
  registry_->terminate();
  poll_->stopTicker();
  powerHold_->shutdown();
  sleepGuard_->shutdown();
  persistence_->writeFinalState();
  // stop() takes the pid out of the child-process ledger before it ends the process; deferred,
  // starting and exited cards have nothing to end.
  for (CockpitSession* session : registry_->sessions()) session->stop();
  registry_->setSessions({});
  live_->clearAtQuit();
}

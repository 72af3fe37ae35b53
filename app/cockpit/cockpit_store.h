// The cockpit's model, made of parts: the registry of the cards in display order, and the parts
// that each own one concern of them — the pairing with live agent sessions and the poll that
// ticks it, titles, the fleet, layout, focus, links, drawers, the ways a card is born, ends,
// sleeps and is relaunched, the cockpit file and its restore, card settings and names, typing,
// the preflight of supervised launches, reviews and who can review, worktrees, and the cache duties and finish
// notices.
//
// The store creates the parts in the order they depend on each other, owns them and the keep-awake
// pair, and wires what runs around a tick. It re-emits nothing: a view listens to the part whose
// property it shows. Main thread only.
#pragma once

#include <QObject>
#include <memory>

#include "cockpit/cockpit_clock.h"
#include "vault/user_stores.h"

class CacheBars;
class CacheProbes;
class CardBirths;
class CardBottles;
class CardDrawers;
class CardFleet;
class CardFocus;
class CardForks;
class CardHandoffs;
class CardLifecycle;
class CardLinks;
class CardNames;
class CardPreflight;
class CardRegistry;
class CardRelaunch;
class CardResume;
class CardReopen;
class CardReview;
class CardReviewers;
class CardSettings;
class CardTitles;
class CardTyping;
class CardWorktrees;
class CCTranscriptReader;
class CockpitLayoutState;
class CockpitPersistence;
class CockpitPoll;
class CockpitRestore;
class ContextProfiles;
class FinishNotices;
class LiveMatching;
class OwnedUserStores;
class PowerHoldCoordinator;
class SleepGuard;

class CockpitStore : public QObject {
  Q_OBJECT
 public:
  // Over the user's stores the composition root made; they outlive the cockpit store.
  explicit CockpitStore(const UserStores& stores, QObject* parent = nullptr);
  // Over stores of its own, made over the current HOME (tests, tools).
  explicit CockpitStore(QObject* parent = nullptr);
  // The keep-awake pair, given (tests) or made here (null), bound so that a lock pauses the
  // guard's credit; over stores of its own.
  CockpitStore(std::unique_ptr<SleepGuard> sleepGuard, std::unique_ptr<PowerHoldCoordinator> powerHold,
               QObject* parent = nullptr);
  ~CockpitStore() override;

  // The current time (tests replace it); every part reads it.
  CockpitClock clock;
  // The tick's cache duties (probes, context profiles, keep-warm, cache-bar state); switched off
  // only by the benchmark that measures what they cost.
  bool cacheDutiesEnabled = true;

  // The user's workspaces, work groups and vaults, which the cards and their views read.
  const UserStores& userStores() const { return stores_; }

  CardRegistry& registry() { return *registry_; }
  const CardRegistry& registry() const { return *registry_; }
  LiveMatching& live() { return *live_; }
  const LiveMatching& live() const { return *live_; }
  CockpitPoll& poll() { return *poll_; }
  const CockpitPoll& poll() const { return *poll_; }
  CardTitles& cardTitles() { return *titles_; }
  const CardTitles& cardTitles() const { return *titles_; }
  CardFleet& fleet() { return *fleet_; }
  const CardFleet& fleet() const { return *fleet_; }
  CardFocus& focus() { return *focus_; }
  const CardFocus& focus() const { return *focus_; }
  CockpitLayoutState& layout() { return *layout_; }
  const CockpitLayoutState& layout() const { return *layout_; }
  CardLinks& links() { return *links_; }
  const CardLinks& links() const { return *links_; }
  CockpitPersistence& persistence() { return *persistence_; }
  const CockpitPersistence& persistence() const { return *persistence_; }
  CardBirths& births() { return *births_; }
  const CardBirths& births() const { return *births_; }
  CardDrawers& drawers() { return *drawers_; }
  const CardDrawers& drawers() const { return *drawers_; }
  CacheBars& cacheBars() { return *cacheBars_; }
  const CacheBars& cacheBars() const { return *cacheBars_; }
  CacheProbes& probes() { return *probes_; }
  const CacheProbes& probes() const { return *probes_; }
  ContextProfiles& context() { return *context_; }
  const ContextProfiles& context() const { return *context_; }
  CardBottles& bottles() { return *bottles_; }
  const CardBottles& bottles() const { return *bottles_; }
  FinishNotices& finishNotices() { return *finishNotices_; }
  const FinishNotices& finishNotices() const { return *finishNotices_; }
  CardForks& forks() { return *forks_; }
  CardHandoffs& handoffs() { return *handoffs_; }
  const CardHandoffs& handoffs() const { return *handoffs_; }
  CardResume& resume() { return *resume_; }
  CardReopen& reopen() { return *reopen_; }
  CardLifecycle& lifecycle() { return *lifecycle_; }
  CardSettings& settings() { return *settings_; }
  const CardSettings& settings() const { return *settings_; }
  CardRelaunch& relaunches() { return *relaunch_; }
  CockpitRestore& restore() { return *restore_; }
  CardNames& names() { return *names_; }
  const CardNames& names() const { return *names_; }
  CardTyping& typing() { return *typing_; }
  const CardTyping& typing() const { return *typing_; }
  CardPreflight& preflight() { return *preflight_; }
  const CardPreflight& preflight() const { return *preflight_; }
  CardReview& review() { return *review_; }
  CardReviewers& reviewers() { return *reviewers_; }
  CardWorktrees& worktrees() { return *worktrees_; }
  const CardWorktrees& worktrees() const { return *worktrees_; }

  SleepGuard& sleepGuard() { return *sleepGuard_; }
  PowerHoldCoordinator& powerHold() { return *powerHold_; }

  // Quit: the ticker stops, the keep-awake pair shuts down, the cards are written for the last
  // time and then ended and let go.
  void terminateAll();

 private:
  CockpitStore(std::unique_ptr<OwnedUserStores> owned, const UserStores* given, std::unique_ptr<SleepGuard> sleepGuard,
               std::unique_ptr<PowerHoldCoordinator> powerHold, QObject* parent);
  void createParts();
  void wireTick();

  std::unique_ptr<OwnedUserStores> ownedStores_;  // only when none were given
  UserStores stores_;
  // The guard holds the coordinator's channel: declared after it, so destroyed before it.
  std::unique_ptr<PowerHoldCoordinator> powerHold_;
  std::unique_ptr<SleepGuard> sleepGuard_;
  std::unique_ptr<CCTranscriptReader> transcriptReader_;
  // The parts, in the order they are made; each holds only parts declared before it.
  std::unique_ptr<CardRegistry> registry_;
  std::unique_ptr<LiveMatching> live_;
  std::unique_ptr<CockpitPoll> poll_;
  std::unique_ptr<CardTitles> titles_;
  std::unique_ptr<CardFleet> fleet_;
  std::unique_ptr<CardFocus> focus_;
  std::unique_ptr<CockpitLayoutState> layout_;
  std::unique_ptr<CardLinks> links_;
  std::unique_ptr<CockpitPersistence> persistence_;
  std::unique_ptr<CardBirths> births_;
  std::unique_ptr<CardDrawers> drawers_;
  std::unique_ptr<CacheBars> cacheBars_;
  std::unique_ptr<CacheProbes> probes_;
  std::unique_ptr<ContextProfiles> context_;
  std::unique_ptr<CardBottles> bottles_;
  std::unique_ptr<FinishNotices> finishNotices_;
  std::unique_ptr<CardForks> forks_;
  std::unique_ptr<CardHandoffs> handoffs_;
  std::unique_ptr<CardResume> resume_;
  std::unique_ptr<CardReopen> reopen_;
  std::unique_ptr<CardLifecycle> lifecycle_;
  std::unique_ptr<CardSettings> settings_;
  std::unique_ptr<CardRelaunch> relaunch_;
  std::unique_ptr<CockpitRestore> restore_;
  std::unique_ptr<CardNames> names_;
  std::unique_ptr<CardTyping> typing_;
  std::unique_ptr<CardPreflight> preflight_;
  std::unique_ptr<CardReview> review_;
  std::unique_ptr<CardReviewers> reviewers_;
  std::unique_ptr<CardWorktrees> worktrees_;
};

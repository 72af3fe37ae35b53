// The one model of the cockpit: the cards in display order and everything the cockpit knows about
// them — layout, focus and keyboard, selection, the live agent session each card runs and what its
// process costs, the cockpit file, the poll ticker and the bookkeeping of the per-card duties.
//
// Main thread only. Every published property has its own change signal, emitted only when an
// assignment changes the value; the card list and the card index always notify, and so do in-place
// changes of sets and counters. The store owns its cards: a card that leaves `sessions` is
// destroyed with deleteLater(), and whatever keeps one past the current call holds a QPointer.
//
// The class spans several files by concern: cockpit_store.cpp (state and lookups),
// cockpit_store_ticker.cpp, cockpit_store_persistence.cpp, cockpit_store_cards.cpp,
// cockpit_store_layout.cpp, cockpit_store_restore.cpp, cockpit_store_duties.cpp,
// cockpit_store_fleet.cpp, cockpit_store_finish.cpp, and one file per way a card is born from another card or from outside:
// cockpit_store_fork.cpp, _handoff, _resume, _relaunch, _external, _worktrees and _review.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QSizeF>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <array>
#include <functional>
#include <memory>
#include <optional>

#include "alerts/megaphone_channels.h"
#include "decisions/pending_decision.h"
#include "report/live_totals.h"
#include "bridge/agent_target.h"
#include "bridge/send_destination.h"
#include "card/terminal_focus.h"
#include "cockpit/cockpit_prefs.h"
#include "catalog/cc_transcript_reader.h"
#include "fleet/fleet_input.h"
#include "fleet/fleet_snapshot.h"
#include "gateways/model_choice.h"
#include "groups/work_group.h"
#include "live/live_session.h"
#include "live/process_sample.h"
#include "live/process_sampler.h"
#include "live/session_registry.h"
#include "notes/scratchpad_indexer.h"
#include "cockpit/cockpit_layout.h"
#include "tendrel/ambrel_config.h"
#include "kit/debug_log.h"
#include "tendrel/tendrel_context.h"
#include "transcripts/usage_pricing.h"
#include "tendrel/tendrel_context_audit.h"
#include "tendrel/tendrel_fork_candidate.h"
#include "tendrel/tendrel_hazard.h"
#include "tendrel/tendrel_preflight_request.h"
#include "card/agent_session_continuation.h"
#include "card/resume_conflict.h"
#include "worktrees/git_failure.h"
#include "worktrees/git_values.h"
#include "worktrees/worktree_hook_approval.h"
#include "worktrees/worktree_intent.h"
#include "usage/session_token_tailer.h"

class AppState;
class CardTerminal;
class CockpitSession;
class PollTicker;
class PowerHoldCoordinator;
class SessionActivityRecorder;
class SessionPipeline;
class SleepGuard;
class UsageHistoryStore;
struct EnvVault;
struct TickSnapshot;

class CockpitStore : public QObject {
  Q_OBJECT
 public:
  using Layout = CockpitLayout;
  using Density = CockpitDensity;

  // Who keeps the ticker running.
  enum class PollHolder { cockpitWindow, fleetMonitor, tendrel, mobileClients };
  static constexpr std::array<PollHolder, 4> allPollHolders{PollHolder::cockpitWindow, PollHolder::fleetMonitor,
                                                            PollHolder::tendrel, PollHolder::mobileClients};
  // "cockpit", "monitor", "tendrel", "mobile".
  static QString rawValue(PollHolder holder);
  static std::optional<PollHolder> pollHolderFromRaw(const QString& raw);

  // A keyboard move to a neighbouring card.
  enum class Move { left, right, up, down };

  struct GridPlan {
    int columns = 1;
    double cardHeight = 0;
    double cardWidth = 0;
    bool operator==(const GridPlan&) const = default;
  };

  struct FleetUsage {
    double megabytes = 0;
    double cpuPercent = 0;
    bool operator==(const FleetUsage&) const = default;
  };

  struct WorktreeNotice {
    QString branch;
    QString from;
  };

  // Where the last tick spent its time, in nanoseconds: on the main thread (waits excluded) and in
  // the registry snapshot off it.
  struct TickTimings {
    qint64 mainThreadNs = 0;
    qint64 snapshotNs = 0;
  };

  // What one broadcast did: the cards typed into, and the requested names of those skipped
  // because they were not running, in the order met.
  struct BroadcastResult {
    int sent = 0;
    QStringList skipped;
    bool operator==(const BroadcastResult&) const = default;
  };

  // What the selection-grab command would paste from a drawer shell into its parent.
  struct ChildSelection {
    CockpitSession* parent = nullptr;
    QString text;
  };

  // What opening a session picked in the catalog did: a card that already held it was brought
  // forward, a new card opened, or nothing opened.
  struct ResumeOutcome {
    enum class Kind { alreadyOpen, opened, cancelled };
    Kind kind = Kind::cancelled;
    QPointer<CockpitSession> card;
  };

  using TitleReader = std::function<void(const QList<CCTranscriptReader::Alvo>& alvos,
                                         std::function<void(QList<CCTranscriptReader::CardTitle>)> done)>;

  static inline const QString kTerminalFontSizeKey = QStringLiteral("cockpit.terminalFontSize");
  static constexpr double kMinFontSize = 8;
  static constexpr double kMaxFontSize = 24;
  static constexpr double kDefaultFontSize = 11;
  // Seconds between ticks while something visible holds the poll, and otherwise.
  static constexpr double kVisiblePollInterval = 2.0;
  static constexpr double kBackgroundPollInterval = 5.0;
  static constexpr int kKeyboardTries = 3;

  explicit CockpitStore(QObject* parent = nullptr);
  // The keep-awake pair, given (tests) or made here (null), bound so that a lock pauses the
  // guard's credit.
  CockpitStore(std::unique_ptr<SleepGuard> sleepGuard, std::unique_ptr<PowerHoldCoordinator> powerHold,
               QObject* parent = nullptr);
  ~CockpitStore() override;

  // ---- seams set by the owner
  // The modal folder chooser: the path picked, or none when cancelled. None installed: none.
  std::function<std::optional<QString>(const QString& prompt)> pickFolder;
  // Hands the keyboard to the view on screen of a card's terminal (TerminalKeyboard::give). None
  // installed: every try finds the view not mounted.
  std::function<TerminalFocus::Outcome(CardTerminal& terminal)> giveKeyboard;
  // The current time (tests replace it).
  std::function<QDateTime()> clock;
  // Callbacks of the composition root.
  std::function<void()> revealCockpit;
  std::function<void()> onResolved;
  std::function<void()> openMegaphoneConfig;
  // The question about a live agent process of a session being resumed; ResumeConflict::ask
  // when none is installed.
  std::function<ResumeConflict::Decision(const LiveSession& session)> askResumeConflict;
  // The question about a repository's shared setup script that waits for approval; none installed:
  // the shared script is skipped.
  WorktreeHookApprover approveHook;
  // Reads the titles of a title pass; the store's own transcript reader unless replaced. `done`
  // runs on the main thread.
  TitleReader readTitles;
  // The tick's cache duties (probes, context profiles, keep-warm, cache-bar state); switched off
  // only by the benchmark that measures what they cost.
  bool cacheDutiesEnabled = true;

  // ---- published state
  const QList<CockpitSession*>& sessions() const { return sessions_; }
  // The card with that id, drawer shells included; none when no card has it.
  CockpitSession* card(const QUuid& id) const;
  const QHash<QUuid, QPointer<CockpitSession>>& sessionIndex() const { return sessionIndex_; }
  // The recorder whose live totals feed `times`; assigned by the composition root.
  SessionActivityRecorder* activity() const;
  void setActivity(SessionActivityRecorder* recorder);
  const QHash<QUuid, LiveTotals>& times() const { return times_; }
  Layout layout() const { return layout_; }
  void setLayout(Layout layout);
  Density density() const { return density_; }
  void setDensity(Density density);
  const std::optional<QUuid>& focused() const { return focused_; }
  void setFocused(const std::optional<QUuid>& id);
  const std::optional<QUuid>& floatedSessionId() const { return floatedSessionId_; }
  void setFloatedSessionId(const std::optional<QUuid>& id);
  const QSet<QUuid>& terminalDrawerOpen() const { return terminalDrawerOpen_; }
  const QHash<QUuid, QUuid>& activeChildTerminal() const { return activeChildTerminal_; }
  const std::optional<QUuid>& activeTerminal() const { return activeTerminal_; }
  // Also tells the agent bridge the card's folder, on every assignment; moves no keyboard.
  void setActiveTerminal(const std::optional<QUuid>& id);
  const QSet<QUuid>& selected() const { return selected_; }
  void setSelected(const QSet<QUuid>& ids);
  bool selectionMode() const { return selectionMode_; }
  void setSelectionMode(bool on);
  bool optionScrollOverlay() const { return optionScrollOverlay_; }
  void setOptionScrollOverlay(bool shown);
  const QList<QUuid>& visibleOrder() const { return visibleOrder_; }
  void setVisibleOrder(const QList<QUuid>& ids);
  int gridColumns() const { return gridColumns_; }
  void setGridColumns(int columns);
  bool cockpitTabVisible() const { return cockpitTabVisible_; }
  void setCockpitTabVisible(bool visible);
  const std::optional<QUuid>& revealTarget() const { return revealTarget_; }
  int revealToken() const { return revealToken_; }
  double terminalFontSize() const { return terminalFontSize_; }
  const QHash<QUuid, QSet<QUuid>>& links() const { return links_; }
  AppState* appState() const;
  void setAppState(AppState* state);
  const QHash<QUuid, ProcessSample>& samples() const { return samples_; }
  const QSet<QUuid>& forkable() const { return forkable_; }
  const QHash<QUuid, LiveSession>& resolved() const { return resolved_; }
  const QList<LiveSession>& liveSessions() const { return liveSessions_; }
  const QHash<QUuid, QString>& titles() const { return titles_; }
  int titleTick() const { return titleTick_; }
  bool tickerRunning() const { return ticker_ != nullptr; }
  const QDateTime& navigatorClock() const { return navigatorClock_; }
  quint64 navigatorClockTick() const { return navigatorClockTick_; }
  const QSet<PollHolder>& pollHolders() const { return pollHolders_; }
  bool terminated() const { return terminated_; }
  bool restored() const { return restored_; }
  bool restoring() const { return restoring_; }
  const std::optional<TendrelPreflightRequest>& pendingPreflight() const { return pendingPreflight_; }
  // Entry points set a request; the preflight sheet's cancel sets none.
  void setPendingPreflight(const std::optional<TendrelPreflightRequest>& request);
  const std::optional<QUuid>& applyPrompt() const { return applyPrompt_; }
  // Set back to none by the card's view once its restart question closes.
  void setApplyPrompt(const std::optional<QUuid>& id);
  const std::optional<QDateTime>& profilesLoadedAt() const { return profilesLoadedAt_; }
  const QHash<QUuid, QString>& bottleState() const { return bottleState_; }
  const QHash<QUuid, QString>& probeSkip() const { return probeSkip_; }
  const QHash<QUuid, QString>& cacheBarState() const { return cacheBarState_; }
  const QHash<QUuid, QDateTime>& lastInFlightProbe() const { return lastInFlightProbe_; }
  const QHash<QUuid, QString>& transcriptPaths() const { return transcriptPaths_; }
  // Project path to its context profile; empty until the first refresh has answered.
  const TendrelContext::Profiles& contextProfiles() const { return contextProfiles_; }

  // The repository whose worktree sheet is wanted; none when no sheet is.
  const std::optional<GitRepo>& worktreePrompt() const { return worktreePrompt_; }
  void setWorktreePrompt(const std::optional<GitRepo>& repo);

  // ---- plain state
  CockpitPrefs& prefs() { return *prefs_; }
  SleepGuard& sleepGuard() { return *sleepGuard_; }
  PowerHoldCoordinator& powerHold() { return *powerHold_; }
  const TickTimings& lastTickTimings() const { return lastTickTimings_; }

  // ---- lookups
  // The first card resuming `sessionId`, or, failing that for a card, running it live.
  CockpitSession* sessionResuming(const QString& sessionId) const;
  // The card with a terminal view that is `responder` or one of its parent widgets.
  CockpitSession* sessionOwning(const QObject* responder) const;
  QList<CockpitSession*> children(const QUuid& of) const;
  CockpitSession* parent(const CockpitSession& of) const;
  // The live agent's folder when the card runs one, else the card's own.
  QString liveCwd(const CockpitSession& session) const;
  QSet<qint32> ourPids() const;
  std::optional<FleetUsage> fleetUsage() const { return usageOf(samples_); }
  // Megabytes and CPU per cent over the samples; none without samples.
  static std::optional<FleetUsage> usageOf(const QHash<QUuid, ProcessSample>& samples);

  // ---- usage history
  // The app's usage history, handed over at each show of the cockpit window; held weakly.
  UsageHistoryStore* usageHistory() const;
  void setUsageHistory(UsageHistoryStore* history);

  // ---- cache bars
  // Keep-warm pings that missed the cache, in a row, after which a card gets no more.
  static constexpr int kBottleStrikeLimit = 2;
  // The first card, in card order, resolved to that live session.
  std::optional<QUuid> cardIdForSessionId(const QString& sessionId) const;
  // Folds `window` into the card resolved to the session.
  void armCacheBar(const QString& sessionId, const CacheWindow& window);
  // The end of a turn: reads the transcript's latest fresh window off the main thread (a window
  // without tokens when none) and arms the session's card with it.
  void armCacheBarFromTranscript(const QString& sessionId, const QString& transcriptPath);

  // ---- finish notices
  // The channels of each card's finish notice, in memory only; a card has an entry only while
  // one of its flags is on. Closing a card drops its entry, relaunching carries it over.
  const QHash<QUuid, MegaphoneChannels>& notifyChannels() const { return notifyChannels_; }
  void setNotifyChannels(const MegaphoneChannels& channels, const CockpitSession& session);
  // A stop of `sessionId`: its card's notice on the card's channels that can be used now (a
  // preview of the last answer as the native body), and a `sessionFinished` alert. A second stop
  // of the session within kFinishNoticeGap seconds sends nothing. Returns at once.
  void agentFinished(const QString& sessionId, const QString& transcriptPath);
  static constexpr double kFinishNoticeGap = 3;
  static constexpr double kFinishToastSeconds = 10;
  static constexpr int kFinishPreviewCap = 280;

  // ---- poll ticker
  void acquirePoll(PollHolder holder);
  void releasePoll(PollHolder holder);
  // One tick now; `done` runs on the main thread once it has finished (the ticker, tests, tools).
  void resolve(std::function<void()> done = {});
  double pollSleepInterval() const;
  static bool samplesDisplayChanged(const QHash<QUuid, ProcessSample>& from, const QHash<QUuid, ProcessSample>& to);

  // ---- quit
  void terminateAll();

  // ---- new cards and names
  void newSession(const AmbrelConfig& config);
  void newShell();
  // A card of `program` in `folder` without asking for one: listed first, started, made the active
  // terminal and persisted.
  CockpitSession* openCardIn(const QString& folder, CockpitPrefs::Program program);
  static QStringList semGateway(const QStringList& ids, const QList<EnvVault>& vaults);
  QSet<QString> takenNames() const;
  static QString suggestName(const QString& forCwd, const QSet<QString>& taken);
  static QString suggestNameForFork(const QString& name, const QSet<QString>& taken);
  static QString suggestNameForHandoff(const QString& name, const QSet<QString>& taken);

  // ---- supervised launches: the preflight of a card waiting in `pendingPreflight`
  // The hazards of the environment the card would start with (the app's own with the card's
  // vaults resolved over it, as its launch does) and `model`: the folder's remembered vaults
  // without gateway vaults, or, for a fork, the source card's vaults.
  QList<TendrelHazard> preflightHazards(const TendrelPreflightRequest& request, const std::optional<QString>& model,
                                        const std::optional<QUuid>& forkingFrom = std::nullopt) const;
  // The environment those hazards are read from, which is the one the confirmed card launches with.
  QMap<QString, QString> preflightEnvironment(const TendrelPreflightRequest& request,
                                              const std::optional<QUuid>& forkingFrom = std::nullopt) const;
  // The agent cards of exactly `cwd` whose session can be forked and whose cache is still warm at
  // `now`, the latest to go cold first.
  QList<TendrelForkCandidate> forkCandidates(const QString& cwd, const QDateTime& now) const;
  // The starting context of `cwd` against the user's other projects; none without a profile with
  // a positive median turn count.
  std::optional<TendrelContextAudit> preflightContextAudit(const QString& cwd) const;
  // Starts the waiting request's card with `config`, fresh or forking the live session of the
  // card `forkingFrom` (fresh when that card or its live session is gone); nothing without a
  // waiting request. The card opens first, in full view, focused in the active workspace.
  void confirmPreflight(const AmbrelConfig& config, const std::optional<QUuid>& forkingFrom = std::nullopt);

  // ---- layout, focus and navigation
  static GridPlan plan(Layout layout, Density density, QSizeF in, double spacing);
  std::optional<QUuid> cycle(int step) const;
  std::optional<QUuid> neighbor(Move move) const;
  void reveal(const std::optional<QUuid>& id);
  void move(const QUuid& id, const QUuid& to);
  bool reorderSession(const QUuid& id, const QUuid& target, bool after);
  void setTerminalFontSize(double size);
  void enterFullView(const QUuid& id);
  void loanTerminalToFloat(const QUuid& id);
  bool isTerminalFloated(const QUuid& id) const { return floatedSessionId_ == id; }

  // ---- restore
  void wakeIfNeeded(const QUuid& id);
  bool canResume(const QString& sessionId);
  // canResume, looking first where the agent keeps transcripts of sessions run in `cwd`.
  bool canResume(const QString& sessionId, const std::optional<QString>& cwd);
  // Whether a session id may be handed to the agent after --resume: letters, digits, "-" and "_",
  // not empty and not starting with "-" (which the agent would read as an option).
  static bool isResumableId(const QString& sessionId);

  // ---- vaults, model and notes of one card
  // Persisted at once; vault and note choices are also remembered for the card's folder, gateway
  // vaults left out. Raises `applyPrompt` when the change makes the card need a restart.
  void setVaultIds(const QStringList& ids, CockpitSession& session);
  void setModelChoice(const ModelChoice& choice, CockpitSession& session);
  // The card's scratchpad note: its own, else the folder's remembered one when no other card holds
  // it and it still exists, else a new one.
  QString noteId(CockpitSession& session);
  // The notes of the cards matched to a live agent session whose note still exists.
  QList<ScratchpadIndexer::Binding> noteBindings() const;

  // ---- close and sleep (each with the card's child terminals first)
  // Ends the card for good; its folder remembers its vaults and note.
  void close(CockpitSession& session);
  // Back to the deferred state, with its resume id brought up to date.
  void sleep(CockpitSession& session);

  // ---- child terminals and the drawer
  CockpitSession* openChildTerminal(CockpitSession& parent);
  void closeChildTerminal(CockpitSession& child);
  void selectChildTerminal(const QUuid& parentId, const QUuid& childId);
  void toggleTerminalDrawer(const QUuid& id);
  CockpitSession* activeChild(const QUuid& id) const;
  static QString suggestChildTerminalName(const QString& base, const QSet<QString>& taken);
  // The text moves are typed as a paste and never submitted.
  bool pasteSelection(CockpitSession& child);
  bool sendSelectionToChildTerminal(CockpitSession& card);
  std::optional<ChildSelection> childTerminalSelectionForPaste() const;
  bool pasteChildSelectionToParent();

  // ---- rename and favourites
  // True when the live agent took the name; false when it was only stored as a nickname, or blank.
  bool rename(const QString& sessionId, const QString& name);
  bool renameShell(CockpitSession& session, const QString& name);
  void toggleFavorite(CockpitSession& session);
  std::optional<QString> favoriteKey(const CockpitSession& session) const;
  // The session's nickname when it has a non-empty one, else `fallback`.
  static QString displayName(const std::optional<QString>& sessionId, const QString& fallback);

  // ---- links: an upstream card's answers are relayed to its downstream cards
  // False, changing nothing, for a self-link or one that would close a cycle.
  bool link(const QUuid& from, const QUuid& to);
  void unlink(const QUuid& from, const QUuid& to);
  QList<CockpitSession*> downstream(const QUuid& of) const;
  QList<CockpitSession*> upstream(const QUuid& of) const;
  // Points the relay's view of the cards at this store (held weakly) and gives it the transcript
  // readers.
  void connectPipeline(SessionPipeline& pipeline);

  // ---- targets, routing and broadcast
  std::optional<AgentTarget> target(const QUuid& id) const;
  QList<AgentTarget> resolve(const SendDestination& destination) const;
  QList<CockpitSession*> cockpitMembers(const WorkGroup& group) const;
  // The group's member session ids that no card of the cockpit holds.
  QSet<QString> outsideMembers(const WorkGroup& group) const;
  QList<WorkGroup> sendableGroups() const;
  QList<CockpitSession*> broadcastableSessions() const;
  QList<CockpitSession*> shellTargets(const QSet<QUuid>& ids) const;
  // Types the text, unchanged, into each card of the set: agents submit it 0.6 s later, shells at once.
  BroadcastResult broadcast(const QString& text, const QSet<QUuid>& ids);
  static void showBroadcastToast(const BroadcastResult& result);
  std::optional<PendingDecision> pendingDecision(const CockpitSession& session) const;
  // What the card's starting context costs above the user's usual one; none until the store
  // audits contexts.
  std::optional<TendrelContextAudit> contextAudit(const CockpitSession& session) const;
  // How many of the cards' live agent sessions work on a turn right now (the updater holds an
  // install while any does).
  int workingAgents() const;
  // The user-facing text of a failed worktree operation.
  static QString mensagem(const GitFailure& failure);
  // The name a card goes by in targets and notices: its title, else its live session's name,
  // else its requested name.
  QString presentedName(const CockpitSession& session) const;
  // The name a card shows as: its title, else its live session's name, else the name given in
  // the app (a renamed shell), else its requested name.
  QString cardDisplayName(const CockpitSession& session) const;

  // ---- the fleet
  // The rolled-up fleet as seen at `now`: one row per top-level, launched card that has not exited.
  FleetSnapshot fleetSnapshot(const QDateTime& now) const;
  // The live agent sessions of the fleet's agent cards, in card order, exited cards included.
  QList<SessionTokenTailer::Ref> tokenRaceRefs() const;

  // ---- fork and handoff: a card continuing another card's agent session
  // The fork beside the origin, resuming its live session as a new one; none without a live session.
  CockpitSession* fork(CockpitSession& origin);
  // The same in a new worktree on `branch` from `base`; the outcome is told by toast.
  void forkIntoWorktree(CockpitSession& origin, const QString& branch, const QString& base, const QString& mainRoot);
  // Moves `card` directly after the card with `originId` and persists; nothing when either is gone.
  void insertAdjacentToOrigin(CockpitSession& card, const QUuid& originId);
  // What a fork in a worktree is told once its agent runs.
  static QString worktreeNoticeText(const QString& cwd, const QString& branch, const QString& from);
  bool canHandoff(const CockpitSession& card) const;
  AgentSessionContinuationSource handoffSource(const CockpitSession& card) const;
  // A fresh agent beside the origin, in `cwd` (else the origin's), that is typed the continuation
  // prompt once it runs; none when no prompt can be built.
  CockpitSession* openHandoff(CockpitSession& origin, const std::optional<QString>& cwd,
                              AgentSessionContinuationMode mode);
  void handoffIntoWorktree(CockpitSession& origin, const QString& branch, const QString& base,
                           const QString& mainRoot, AgentSessionContinuationMode mode);
  // A handoff prompt is typed once the agent has bracketed paste on, or this long after its start.
  static constexpr int kHandoffFallbackSeconds = 10;
  static constexpr double kHandoffSubmitDelay = 0.6;

  // ---- resume, relaunch and external sessions
  // Opens a card for a session of the catalog, never running one session in two places; `done`
  // hears the outcome on the main thread (not after terminateAll).
  void resumeFromCatalog(const QString& sessionId, const QString& cwd, const QString& name,
                         std::function<void(ResumeOutcome)> done);
  // Replaces the card in place by a fresh one with the same settings, resuming its session when
  // it can; the children, the drawer and the links pass to the new card.
  CockpitSession* relaunch(CockpitSession& session);
  // The live agent sessions no card is resolved to, newest start first.
  QList<LiveSession> externalSessions() const;
  CockpitSession* forkExternal(const LiveSession& live);
  // How long a resuming card waits at most for the process that ran its session to be reaped.
  static constexpr int kReapWaitMs = 3000;

  // ---- worktree intents
  // Picks a folder and, for a repository, asks for its worktree sheet (`worktreePrompt`).
  void newWorktree();
  // Makes the intent's worktree, prepares a new one (ledger, vault memory, setup hook) and opens a
  // card of `program` there in full view; `onMaterialized` hears the folder and the card.
  void createWorktree(const WorktreeIntent& intent, CockpitPrefs::Program program,
                      std::function<void(const QString& folder, std::optional<QUuid> card)> onMaterialized = {});

  // ---- review requests
  // Asks `reviewer`'s agent to review what `reviewed`'s agent changed recently; true when the
  // request reached it. Every outcome is told by toast.
  bool requestReview(CockpitSession& reviewed, CockpitSession& reviewer);
  static constexpr int kReviewWindowSeconds = 600;

 Q_SIGNALS:
  void sessionsChanged();
  void sessionIndexChanged();
  void activityChanged();
  void timesChanged();
  void layoutChanged();
  void densityChanged();
  void focusedChanged();
  void floatedSessionIdChanged();
  void terminalDrawerOpenChanged();
  void activeChildTerminalChanged();
  void activeTerminalChanged();
  void selectedChanged();
  void selectionModeChanged();
  void optionScrollOverlayChanged();
  void visibleOrderChanged();
  void gridColumnsChanged();
  void cockpitTabVisibleChanged();
  void revealTargetChanged();
  void revealTokenChanged();
  void terminalFontSizeChanged();
  void linksChanged();
  void appStateChanged();
  void samplesChanged();
  void forkableChanged();
  void resolvedChanged();
  void liveSessionsChanged();
  void titlesChanged();
  void titleTickChanged();
  void tickerChanged();
  void navigatorClockChanged();
  void navigatorClockTickChanged();
  void pollHoldersChanged();
  void terminatedChanged();
  void restoredChanged();
  void restoringChanged();
  void pendingPreflightChanged();
  void applyPromptChanged();
  void profilesLoadedAtChanged();
  void bottleStateChanged();
  void probeSkipChanged();
  void cacheBarStateChanged();
  void lastInFlightProbeChanged();
  void transcriptPathsChanged();
  void notifyChannelsChanged();
  void contextProfilesChanged();
  void worktreePromptChanged();

 private:
  QPointer<UsageHistoryStore> usageHistory_;
  // The tests' access to the private state and duties.
  friend struct CockpitStoreProbe;

  template <typename T>
  void publish(T& field, const T& value, void (CockpitStore::*signal)()) {
    if (field == value) return;
    field = value;
    Q_EMIT(this->*signal)();
  }
  QDateTime currentDate() const { return clock ? clock() : QDateTime::currentDateTime(); }
  void setSessions(const QList<CockpitSession*>& cards);

  // ticker
  void start();
  void stopTicker();
  void applySnapshot(const TickSnapshot& snapshot, qint64 mainNsBefore, std::function<void()> done);
  void applyTotals(const QHash<QString, LiveTotals>& totals, const QHash<QUuid, LiveSession>& resolved,
                   bool changed, qint64 mainNsBefore, std::function<void()> done);
  void finishTick(bool changed, qint64 mainNsBefore, std::function<void()> done);

  // persistence
  void persist();
  CockpitPrefs::Slot slotOf(const CockpitSession& session) const;

  // new cards
  // Lists the new card first, starts it, gives it the active terminal and persists.
  CockpitSession* openFirst(CockpitSession* session);
  CockpitSession* openCard(const QString& folder, CockpitPrefs::Program program, const AmbrelConfig& config);

  // layout
  QList<QUuid> navigationOrder() const;
  void darTecladoAo(CockpitSession* session, int tentativas);

  // restore
  void restoreIfNeeded();
  CockpitSession* restoredSession(const CockpitPrefs::Slot& slot, const std::optional<QUuid>& parentSessionId);
  void syncWorkspaceNavigatorAfterRestore();

  // Duties of later work, called where they belong.
  void publishTargets();
  void refreshTitles(const QHash<QUuid, LiveSession>& resolved);
  void claimGroups(const QHash<QUuid, LiveSession>& resolved);
  // The session of each agent card whose pairing ends on this tick becomes the card's resume id.
  void keepEndedSessions(const QHash<QUuid, LiveSession>& newResolved);
  // Drops a card's resume id whose transcript is gone, and says so.
  void forgetGoneResume(CockpitSession& session);
  void announceWorktreeForks(const QHash<QUuid, LiveSession>& resolved);
  void probeInFlightRequests(const QHash<QUuid, LiveSession>& resolved);
  void refreshContextProfilesIfStale();
  void syncTendrelPoll();
  void feedBottlesIfNeeded(const QHash<QUuid, LiveSession>& resolved);
  // What one keep-warm decision reads besides the card's bar.
  struct BottleInputs {
    int companions = 0;  // other paired sessions at work
    std::optional<qint64> floor;
    qint64 prefix = 0;
    qint64 atRisk = 0;
    std::optional<UsagePricing::Rate> rate;
  };
  BottleInputs bottleInputs(const QUuid& id, const CockpitSession& card, const QHash<QUuid, LiveSession>& resolved) const;
  void feedBottle(CockpitSession& card, const LiveSession& live, const BottleInputs& in);
  // Records a card's keep-warm state, with a diagnostic event when it changes.
  void noteBottleState(const QUuid& id, const QString& state, const DebugLog::Fields& extra = {});
  void noteCacheBarState(const QHash<QUuid, LiveSession>& resolved);
  void armRestoredCacheBars();
  void applyRestoredCacheBars(const QList<CCTranscriptReader::RestoredBar>& bars);
  void applyProbeResults(const QList<CCTranscriptReader::ProbeResult>& results);
  // Records why a card whose time to live is still unknown was not probed; once per reason.
  void noteProbeSkip(const QUuid& id, const CockpitSession& card, const QString& reason);
  // The one rule that folds a window into a card's bar; it also judges a keep-warm ping in flight.
  void applyCacheWindow(const CacheWindow& window, CockpitSession& card);
  void deliverPendingHandoffs();
  // The native finish notice's body: a preview of the answer that ended the turn when wanted and
  // read in time, else the plain text.
  void nativeBody(const QString& sessionId, const QString& transcriptPath, bool precisaDePreview,
                  std::function<void(QString)> done);
  void sendFinishNotice(const QUuid& cardId, const QString& name, const MegaphoneChannels& inEffect, const QString& body);

  // fork, handoff, resume, worktrees
  // Opens the new card first, then beside its origin.
  CockpitSession* openBeside(CockpitSession* card, const QUuid& originId);
  // The live session's name, else the card's requested name.
  QString nameBase(const CockpitSession& card) const;
  // Starts a listed card once the processes in `ending` are reaped, or kReapWaitMs later.
  void startWhenReaped(CockpitSession* card, const QList<qint32>& ending);
  CockpitSession* makeResumeCard(const QString& sessionId, const QString& cwd, const QString& name, bool fork);
  void openIntent(const WorktreeIntent& intent, CockpitPrefs::Program program,
                  std::function<void(const QString&, std::optional<QUuid>)> onMaterialized);
  void prepareWorktree(const WorktreeIntent& intent, const QString& folder, CockpitPrefs::Program program,
                       std::function<void()> then);
  void executarSetupWorktree(const WorktreeIntent& intent, const QString& path, std::function<void()> then);
  void runSetupHook(const WorktreeHookPlan& plan, bool approved, const WorktreeIntent& intent, const QString& path,
                    std::function<void()> then);
  void registrarOrigem(const WorktreeIntent& intent, const QString& path);
  void openWorktreeCard(const QString& folder, CockpitPrefs::Program program,
                        std::function<void(const QString&, std::optional<QUuid>)> onMaterialized);
  // Moves what the old card holds in the structure (children, drawer, links) to the new card.
  void moveStructure(const CockpitSession& from, CockpitSession& to);

  // The key kind under which the card's folder remembers vaults and notes.
  static CockpitPrefs::Program memoryProgram(const CockpitSession& session);
  // close and sleep
  void purgeSleepPollState(const QUuid& id);
  void forgetSample(const CockpitSession& session);
  void clearViewRoles(const QUuid& id);
  // links
  bool wouldCycle(const QUuid& from, const QUuid& to) const;
  void setLinks(const QHash<QUuid, QSet<QUuid>>& links);
  // drawer
  CockpitSession* topMostAncestor(CockpitSession& session) const;
  void openDrawer(const QUuid& id);
  void setActiveChildTerminal(const QUuid& parentId, const std::optional<QUuid>& childId);
  void giveKeyboardTo(CockpitSession& session);
  // titles and claims
  void applyTitles(int pass, const QList<CCTranscriptReader::CardTitle>& answers, const QSet<QUuid>& matched);
  bool awaitingClaim(const LiveSession& live) const;
  // fleet
  QList<CockpitSession*> fleetSessions() const;
  FleetInput fleetInput(const CockpitSession& card) const;

  QList<CockpitSession*> sessions_;
  QPointer<SessionActivityRecorder> activity_;
  QHash<QUuid, LiveTotals> times_;
  Layout layout_ = Layout::two;
  Density density_ = Density::four;
  std::optional<QUuid> focused_;
  std::optional<QUuid> floatedSessionId_;
  QSet<QUuid> terminalDrawerOpen_;
  QHash<QUuid, QUuid> activeChildTerminal_;
  std::optional<QUuid> activeTerminal_;
  QSet<QUuid> selected_;
  bool selectionMode_ = false;
  bool optionScrollOverlay_ = false;
  QList<QUuid> visibleOrder_;
  int gridColumns_ = 1;
  bool cockpitTabVisible_ = true;
  std::optional<QUuid> revealTarget_;
  int revealToken_ = 0;
  double terminalFontSize_ = kDefaultFontSize;
  QHash<QUuid, QSet<QUuid>> links_;
  QPointer<AppState> appState_;
  QHash<QUuid, ProcessSample> samples_;
  QSet<QUuid> forkable_;
  QHash<QUuid, QString> pendingHandoff_;  // new card id to the continuation prompt to type
  ProcessSampler sampler_;
  SessionRegistry registry_;
  QHash<QUuid, QPointer<CockpitSession>> sessionIndex_;
  std::unique_ptr<CCTranscriptReader> transcriptReader_;
  int titlePass_ = 0;  // the latest title pass; an answer of an older one is dropped
  QHash<QUuid, LiveSession> resolved_;
  QList<LiveSession> liveSessions_;
  QHash<QUuid, QString> titles_;
  QHash<QUuid, MegaphoneChannels> notifyChannels_;
  int titleTick_ = 0;
  QHash<QUuid, QString> persistedAnchors_;
  QSet<QUuid> groupClaimed_;
  QHash<QUuid, WorktreeNotice> worktreeNotice_;
  QHash<QString, QDateTime> revisoesPedidas_;
  PollTicker* ticker_ = nullptr;  // a child of the store
  // The guard holds the coordinator's channel: declared after it, so destroyed before it.
  std::unique_ptr<PowerHoldCoordinator> powerHold_;
  std::unique_ptr<SleepGuard> sleepGuard_;
  QDateTime navigatorClock_;
  quint64 navigatorClockTick_ = 0;
  QSet<PollHolder> pollHolders_;
  bool terminated_ = false;
  std::unique_ptr<CockpitPrefs> prefs_;
  bool restored_ = false;
  bool restoring_ = false;
  // Set by setLayout and setDensity outside a restore: the restore then keeps what was chosen.
  bool layoutChosen_ = false;
  bool densityChosen_ = false;
  std::optional<TendrelPreflightRequest> pendingPreflight_;
  std::optional<QUuid> applyPrompt_;
  std::optional<QDateTime> profilesLoadedAt_;
  QHash<QUuid, QString> bottleState_;
  QHash<QUuid, QString> probeSkip_;
  QHash<QUuid, QString> cacheBarState_;
  QHash<QUuid, QDateTime> lastInFlightProbe_;
  QHash<QUuid, QString> transcriptPaths_;
  TendrelContext::Profiles contextProfiles_;
  bool probeBatchInFlight_ = false;  // a probe batch is still reading
  QHash<QString, QDateTime> lastFinishNotice_;  // agent session id to its last finish notice
  std::optional<GitRepo> worktreePrompt_;

  // Set once terminateAll has written the cards at quit: nothing may replace them afterwards.
  bool finalStateWritten_ = false;
  TickTimings lastTickTimings_;
};

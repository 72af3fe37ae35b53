// One card of the cockpit: the agent CLI or a login shell in its own terminal, with what the rest
// of the app reads and sets about it (folder, name, vaults, model choice, state, title, cache
// bar, keep-warm pings, held slash commands, agent-typed text). Main thread only. Every
// observed property notifies `changed(name)` when it takes a new value, and only then.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <QUuid>
#include <memory>
#include <optional>

#include "tendrel/ambrel_config.h"
#include "tendrel/cache_bar.h"
#include "card/cockpit_program.h"
#include "card/card_terminal.h"
#include "card/mcp_config_file.h"
#include "gateways/model_choice.h"
#include "tendrel/tendrel_guard_prompt.h"
#include "tendrel/tendrel_mcp_environment.h"
#include "tendrel/tendrel_resume_cost.h"

struct CardVaultResolution;
struct UserStores;

class CockpitSession : public QObject {
  Q_OBJECT
 public:
  using Program = CockpitProgram;

  struct State {
    enum class Kind { starting, running, exited };
    Kind kind = Kind::starting;
    std::optional<qint32> status;  // exited only: none after a signal or a failed start

    static State starting() { return {}; }
    static State running() { return {Kind::running, std::nullopt}; }
    static State exited(std::optional<qint32> status = std::nullopt) { return {Kind::exited, status}; }
    bool operator==(const State&) const = default;
  };

  struct Creation {
    QString cwd;
    QString name;
    std::optional<QString> resumeSessionId;
    bool fork = false;
    // The session a fork branches from, kept until the fork has a transcript of its own; when none
    // is given and `fork` is set, it is `resumeSessionId`.
    std::optional<QString> forkParentSessionId;
    // The parent's last record when the fork was made: where the fork's own session is cut.
    // None: the parent as it is when the fork first starts.
    std::optional<QString> forkPoint;
    QStringList vaultIds;
    ModelChoice modelChoice;
    std::optional<QString> modelChoiceBaseURL;
    std::optional<QString> groupId;
    Program program = Program::agent();
    std::optional<QString> noteId;
    AmbrelConfig ambrel;
    std::optional<QUuid> parentSessionId;
    bool deferred = false;
    // When the card first started: a restored card keeps its own; none is now.
    std::optional<QDateTime> startedAt;
  };

  struct ContextUsage {
    qint64 used = 0;
    qint64 window = 0;
    bool operator==(const ContextUsage&) const = default;
  };

  static constexpr int agentTypedSeconds = 5;
  static constexpr double bottleSubmitDelay = 0.6;
  static inline const QString bottleText = QStringLiteral("Responda apenas: pong");

  explicit CockpitSession(const Creation& creation, QObject* parent = nullptr);
  ~CockpitSession() override;

  // ---- life cycle
  void start();
  void stop();
  void wake();
  void deferToSleep();

  // ---- launch (pure apart from file-system checks and the app's environment)
  static std::optional<QString> claudePath();
  static QStringList args(const QString& name, const std::optional<QString>& resume, bool fork,
                          const AmbrelConfig& ambrel, const QString& cwd,
                          const std::optional<QString>& gatewayModel,
                          const std::optional<TendrelMcpEnvironment::Snapshot>& mcpSnapshot);
  static QStringList environment(const Program& program, const QMap<QString, QString>& extra,
                                 const AmbrelConfig& ambrel);

  // ---- constants
  const QUuid& id() const { return id_; }
  const QString& cwd() const { return cwd_; }
  const QString& requestedName() const { return requestedName_; }
  bool forkFromResume() const { return forkFromResume_; }
  // The cockpit store's alone: a fork that slept on its own session id resumes that, not a new fork.
  void endFork() { forkFromResume_ = false; }
  // The session this card forks from while it has no session of its own. A start that would fork
  // it first makes the fork's own session from it, cut at `forkPoint` (ForkSessionMaker), and
  // resumes that; only when that cannot be done does the agent fork the parent as it is then.
  const std::optional<QString>& forkParentSessionId() const { return forkParentSessionId_; }
  // Where in its parent's conversation the fork was made, kept with the parent.
  const std::optional<QString>& forkPoint() const { return forkPoint_; }
  // The cockpit store's alone: what the next start resumes, and whether as a fork of it; a card
  // that no longer forks has no parent to come back to.
  void resumeAtStart(const std::optional<QString>& sessionId, bool fork);
  // The cockpit store's alone: a drawer shell whose parent card was replaced by a relaunch.
  void setParentSessionId(const std::optional<QUuid>& id) { parentSessionId_ = id; }
  const AmbrelConfig& ambrel() const { return ambrel_; }
  const std::optional<QString>& launchGroupId() const { return launchGroupId_; }
  const Program& program() const { return program_; }
  const std::optional<QUuid>& parentSessionId() const { return parentSessionId_; }
  // When the card was made, in UTC: ages are measured against it on every tick.
  const QDateTime& startedAt() const { return startedAt_; }
  // The card's terminal, created with the card and owned by it; views attach to it.
  CardTerminal* terminal() const { return terminal_.get(); }

  // ---- observed
  const std::optional<QString>& localName() const { return localName_; }
  void setLocalName(const std::optional<QString>& value) { assign(localName_, value, "localName"); }
  // The last start of this agent card found no agent program.
  bool cliMissing() const { return cliMissing_; }
  const std::optional<QString>& resumeSessionId() const { return resumeSessionId_; }
  void setResumeSessionId(const std::optional<QString>& value) { assign(resumeSessionId_, value, "resumeSessionId"); }
  const QStringList& vaultIds() const { return vaultIds_; }
  void setVaultIds(const QStringList& value) { assign(vaultIds_, value, "vaultIds"); }
  const ModelChoice& modelChoice() const { return modelChoice_; }
  void setModelChoice(const ModelChoice& value) { assign(modelChoice_, value, "modelChoice"); }
  const std::optional<QString>& modelChoiceBaseURL() const { return modelChoiceBaseURL_; }
  void setModelChoiceBaseURL(const std::optional<QString>& value) { assign(modelChoiceBaseURL_, value, "modelChoiceBaseURL"); }
  const std::optional<QString>& noteId() const { return noteId_; }
  void setNoteId(const std::optional<QString>& value) { assign(noteId_, value, "noteId"); }
  const std::optional<QString>& appliedFingerprint() const { return appliedFingerprint_; }
  // The user's stores its environment is resolved over, set by the registry the card joins; a
  // card that joined none (a test's bare card) runs with no vault applied.
  void setUserStores(const UserStores* stores) { userStores_ = stores; }
  const UserStores* userStores() const { return userStores_; }
  // The vaults that apply to the card now, merged into its environment.
  CardVaultResolution vaultResolution() const;
  const State& state() const { return state_; }
  void setState(const State& value) { assign(state_, value, "state"); }
  const std::optional<QString>& blockedReason() const { return blockedReason_; }
  void setBlockedReason(const std::optional<QString>& value) { assign(blockedReason_, value, "blockedReason"); }
  const std::optional<QString>& title() const { return title_; }
  bool dropHovering() const { return dropHovering_; }
  void setDropHovering(bool value) { assign(dropHovering_, value, "dropHovering"); }
  bool hasSelection() const { return hasSelection_; }
  void setHasSelection(bool value) { assign(hasSelection_, value, "hasSelection"); }
  void setCliMissing(bool value) { assign(cliMissing_, value, "cliMissing"); }
  bool isDeferred() const { return isDeferred_; }
  void setDeferred(bool value) { assign(isDeferred_, value, "isDeferred"); }
  // Asleep because it was put to sleep in this run; a card the restore brought back asleep was not
  // (the user had it open when the app last quit).
  bool wasPutToSleep() const { return isDeferred_ && putToSleep_; }
  const std::optional<QDateTime>& agentTypedAt() const { return agentTypedAt_; }
  int agentTypedRemaining() const { return agentTypedRemaining_; }

  // ---- cache bar, keep-warm pings, guard
  const CacheBar& cacheBar() const { return cacheBar_; }
  void setCacheBar(const CacheBar& value) { assign(cacheBar_, value, "cacheBar"); }
  int bottlesUsed() const { return bottlesUsed_; }
  void setBottlesUsed(int value) { assign(bottlesUsed_, value, "bottlesUsed"); }
  const std::optional<QDateTime>& bottleInFlightSince() const { return bottleInFlightSince_; }
  void setBottleInFlightSince(const std::optional<QDateTime>& value) { assign(bottleInFlightSince_, value, "bottleInFlightSince"); }
  int bottleStrikes() const { return bottleStrikes_; }
  void setBottleStrikes(int value) { assign(bottleStrikes_, value, "bottleStrikes"); }
  const std::optional<TendrelGuardPrompt>& pendingGuard() const { return pendingGuard_; }
  void setPendingGuard(const std::optional<TendrelGuardPrompt>& value) { assign(pendingGuard_, value, "pendingGuard"); }

  void advanceCacheBar(const QDateTime& to);
  // Types one keep-warm ping; false when not running or while the user has an unsent line.
  bool feedBottle();
  void confirmGuardedCommand();
  void cancelGuard() { setPendingGuard(std::nullopt); }

  // ---- derived
  std::optional<QString> selectedText() const;
  QString contextModel() const { return cacheBar_.contextModel(); }
  QString contextModelLabel() const;
  // The context window against the price table's, else the one the agent last reported.
  std::optional<ContextUsage> contextUsage() const;
  // The context window the agent's hook input reported, for a model the price table lacks.
  void noteReportedContextWindow(qint64 tokens) { assign(reportedContextWindow_, std::optional(tokens), "cacheBar"); }
  bool needsRestart() const;
  std::optional<TendrelResumeCost> resumeCost() const { return cacheBar_.resumeCost(); }
  std::optional<QString> boundedTerminalCapture(int maxLines, int maxChars) const;
  bool agentPaste(const QString& text);
  void closeAgentTypedWindow();

  // The MCP configuration file of the running agent (empty when none).
  QString mcpConfigPath() const { return mcpConfig_.path(); }

 Q_SIGNALS:
  void changed(const QString& property);

 private:
  template <typename T>
  void assign(T& field, const T& value, const char* name) {
    if (field == value) return;
    field = value;
    Q_EMIT changed(QString::fromLatin1(name));
  }

  bool needsMcpSnapshot() const;
  void waitForMcpSnapshot();
  bool needsForkSession() const;
  void makeForkSession(const QString& executable, const QMap<QString, QString>& environment);
  void connectProcess();
  void onProcessTerminated(std::optional<int> status);
  void onUserSubmit();
  bool holdSubmission(const std::optional<TendrelCommand>& command);
  void releaseSleepResources();
  void endProcessResources();
  void tickAgentTyped();

  const QUuid id_;
  const QString cwd_;
  const QString requestedName_;
  std::optional<QString> localName_;
  std::optional<QString> resumeSessionId_;
  bool forkFromResume_;
  std::optional<QString> forkParentSessionId_;
  std::optional<QString> forkPoint_;
  bool makingForkSession_ = false;
  // The fork's own session could not be made for this start: it forks its parent as it is.
  bool forkSessionFailed_ = false;
  const AmbrelConfig ambrel_;
  QStringList vaultIds_;
  ModelChoice modelChoice_;
  std::optional<QString> modelChoiceBaseURL_;
  const std::optional<QString> launchGroupId_;
  const Program program_;
  std::optional<QUuid> parentSessionId_;
  std::optional<QString> noteId_;
  std::optional<QString> appliedFingerprint_;
  const UserStores* userStores_ = nullptr;
  State state_;
  std::optional<QString> blockedReason_;
  std::optional<QString> title_;
  bool dropHovering_ = false;
  bool hasSelection_ = false;
  CacheBar cacheBar_;
  std::optional<qint64> reportedContextWindow_;
  bool isDeferred_;
  bool putToSleep_ = false;
  std::unique_ptr<CardTerminal> terminal_;
  std::unique_ptr<QObject> delegateShim_;  // connection context of the process notifications
  const QDateTime startedAt_;
  int bottlesUsed_ = 0;
  bool sendingBottle_ = false;
  std::optional<QDateTime> bottleInFlightSince_;
  int bottleStrikes_ = 0;
  std::optional<TendrelGuardPrompt> pendingGuard_;
  bool cliMissing_ = false;
  bool esperandoFotoMcp_ = false;
  std::optional<QDateTime> agentTypedAt_;
  int agentTypedRemaining_ = 0;
  QTimer agentTypedTimer_;
  McpConfigFile mcpConfig_;
  pid_t ledgerPid_ = 0;
};

#include "card/cockpit_session.h"

#include <QRegularExpression>
#include <algorithm>

#include "card/agent_environment.h"
#include "card/fork_session_maker.h"
#include "bridge/agent_launch.h"
#include "gateways/card_vault_resolution.h"
#include "vault/env_redactor.h"
#include "vault/env_vault_store.h"
#include "tendrel/tendrel_guard.h"
#include "kit/process/child_process_ledger.h"
#include "kit/process/close_on_exec.h"
#include "kit/debug_log.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "kit/desktop/folder_access.h"
#include "transcripts/usage_pricing.h"

CockpitSession::CockpitSession(const Creation& creation, QObject* parent)
    : QObject(parent),
      id_(QUuid::createUuid()),
      cwd_(creation.cwd),
      requestedName_(creation.name),
      resumeSessionId_(creation.resumeSessionId),
      forkFromResume_(creation.fork),
      forkParentSessionId_(creation.forkParentSessionId ? creation.forkParentSessionId
                           : creation.fork                ? creation.resumeSessionId
                                                          : std::nullopt),
      forkPoint_(forkParentSessionId_ ? creation.forkPoint : std::nullopt),
      ambrel_(creation.ambrel),
      vaultIds_(creation.vaultIds),
      modelChoice_(creation.modelChoice),
      modelChoiceBaseURL_(creation.modelChoiceBaseURL),
      launchGroupId_(creation.groupId),
      program_(creation.program),
      parentSessionId_(creation.parentSessionId),
      noteId_(creation.noteId),
      isDeferred_(creation.deferred),
      terminal_(std::make_unique<CardTerminal>()),
      startedAt_(creation.startedAt.value_or(QDateTime::currentDateTimeUtc())) {
  QPointer<CockpitSession> self(this);
  connect(terminal_.get(), &CardTerminal::dropHoverChanged, this, &CockpitSession::setDropHovering);
  connect(terminal_.get(), &CardTerminal::selectionChanged, this, &CockpitSession::setHasSelection);
  if (ambrel_.isExperiment()) {
    terminal_->onSubmitGuard = [self](std::optional<TendrelCommand> command) {
      return self ? self->holdSubmission(command) : false;
    };
  }
  terminal_->onUserSubmit = [self] { if (self) self->onUserSubmit(); };
  agentTypedTimer_.setInterval(1000);
  connect(&agentTypedTimer_, &QTimer::timeout, this, &CockpitSession::tickAgentTyped);
}

CockpitSession::~CockpitSession() {
  if (state_.kind == State::Kind::running) stop();
  endProcessResources();
  delegateShim_.reset();
  // Its views go with it, wherever they are shown: no signal of it reaches this card any more.
  disconnect(terminal_.get(), nullptr, this, nullptr);
  terminal_.reset();
}

void CockpitSession::resumeAtStart(const std::optional<QString>& sessionId, bool fork) {
  forkFromResume_ = fork && sessionId;
  if (!forkFromResume_) {
    forkParentSessionId_.reset();
    forkPoint_.reset();
  }
  setResumeSessionId(sessionId);
}

// ---- launch

std::optional<QString> CockpitSession::claudePath() { return AgentLaunch::claudePath(); }

QStringList CockpitSession::args(const QString& name, const std::optional<QString>& resume, bool fork,
                                 const AmbrelConfig& ambrel, const QString& cwd,
                                 const std::optional<QString>& gatewayModel,
                                 const std::optional<TendrelMcpEnvironment::Snapshot>& mcpSnapshot) {
  return AgentLaunch::args(name, resume, fork, ambrel, cwd, gatewayModel, mcpSnapshot);
}

QStringList CockpitSession::environment(const Program& program, const QMap<QString, QString>& extra,
                                        const AmbrelConfig& ambrel) {
  return AgentEnvironment::strings(AgentEnvironment::build(program, extra, ambrel));
}

// ---- life cycle

bool CockpitSession::needsMcpSnapshot() const {
  return program_.isAgent() && ambrel_.isExperiment() && !ambrel_.disabledMcpServers.isEmpty() && !cwd_.isEmpty();
}

void CockpitSession::start() {
  if (state_.kind != State::Kind::starting || !terminal_ || makingForkSession_) return;
  if (terminal_->isProcessRunning()) return;
  if (const auto problem = FolderAccess::problem(cwd_)) {
    setBlockedReason(problem);
    setState(State::exited());
    // The alert is shown on the next turn of the main loop; one is dropped while another is up.
    FolderAccess::announceDenied(cwd_, *problem);
    return;
  }
  setBlockedReason(std::nullopt);

  std::optional<TendrelMcpEnvironment::Snapshot> snapshot;
  if (needsMcpSnapshot()) {
    snapshot = TendrelMcpEnvironment::shared().fresh(cwd_);
    if (!snapshot) {
      waitForMcpSnapshot();
      return;
    }
  }

  connectProcess();
  const auto executable = program_.isShell() ? AgentLaunch::shellPath() : AgentLaunch::claudePath();
  setCliMissing(!executable && program_.isAgent());
  if (!executable) {
    if (cliMissing_)
      DebugLog::event(QStringLiteral("agent_cli_missing"),
                      {{QStringLiteral("places"), AgentLaunch::claudeCandidates().join(QLatin1Char(':'))}});
    setState(State::exited());
    return;
  }
  const CardVaultResolution resolution = vaultResolution();
  if (needsForkSession()) {
    makeForkSession(*executable, AgentEnvironment::build(program_, resolution.outcome.pairs(), ambrel_));
    return;
  }
  forkSessionFailed_ = false;
  assign(appliedFingerprint_, std::optional<QString>(resolution.outcome.fingerprint()), "appliedFingerprint");
  CloseOnExec::aplicar();

  QStringList arguments{QStringLiteral("-l")};
  if (program_.isAgent()) {
    const auto pairs = resolution.outcome.pairs();
    const QString gatewayKey = QStringLiteral("ANTHROPIC_MODEL");
    const auto gateway = pairs.contains(gatewayKey) ? std::optional<QString>(pairs.value(gatewayKey)) : std::nullopt;
    arguments = mcpConfig_.externalise(
        AgentLaunch::args(requestedName_, resumeSessionId_, forkFromResume_, ambrel_, cwd_, gateway, snapshot));
  }
  const auto environment = AgentEnvironment::build(program_, resolution.outcome.pairs(), ambrel_);
  if (!terminal_->startProcess(*executable, arguments, environment, cwd_)) {
    DebugLog::event(QStringLiteral("card_start_failed"),
                    {{QStringLiteral("error"), terminal_->process().errorString()}});
    mcpConfig_.remove();
    setState(State::exited());
    return;
  }
  setState(State::running());
  if (const pid_t pid = terminal_->processId(); pid > 0) {
    ChildProcessLedger::registrar(qint32(pid), *executable, requestedName_);
    ledgerPid_ = pid;
  }
}

bool CockpitSession::needsForkSession() const {
  return program_.isAgent() && forkFromResume_ && resumeSessionId_ && !forkSessionFailed_;
}

void CockpitSession::makeForkSession(const QString& executable, const QMap<QString, QString>& environment) {
  makingForkSession_ = true;
  const QString session = QUuid::createUuid().toString(QUuid::WithoutBraces);
  const ForkSessionMaker::Request request{executable, cwd_, environment, *resumeSessionId_, session, forkPoint_,
                                          requestedName_};
  QPointer<CockpitSession> self(this);
  ForkSessionMaker::makeLater(this, request, [self, session](const ForkSessionMaker::Outcome& outcome) {
    if (!self) return;
    self->makingForkSession_ = false;
    if (outcome.made) {
      // Its own conversation from now on, whatever becomes of this start.
      self->resumeAtStart(session, false);
    } else {
      self->forkSessionFailed_ = true;
      DebugLog::event(QStringLiteral("fork_sessao_falhou"), {{QStringLiteral("nome"), self->requestedName_},
                                                             {QStringLiteral("motivo"), outcome.failure}});
      if (outcome.parentMovedOn)
        Toaster::shared().show(
            EnvRedactor::redact(localizedFormat(QStringLiteral("Cockpit Fork Parent Moved On"), {self->requestedName_})),
            Toaster::Style::info);
    }
    if (!self->isDeferred_) self->start();
  });
}

void CockpitSession::waitForMcpSnapshot() {
  if (esperandoFotoMcp_) return;
  esperandoFotoMcp_ = true;
  QPointer<CockpitSession> self(this);
  TendrelMcpEnvironment::shared().snapshot(cwd_, AgentLaunch::claudePath(), false,
                                           [self](const TendrelMcpEnvironment::Snapshot&) {
                                             if (!self) return;
                                             self->esperandoFotoMcp_ = false;
                                             if (!self->isDeferred_) self->start();
                                           });
}

void CockpitSession::connectProcess() {
  delegateShim_ = std::make_unique<QObject>();
  QPointer<CockpitSession> self(this);
  connect(terminal_.get(), &TerminalSession::processTerminated, delegateShim_.get(),
          [self](std::optional<int> status) { if (self) self->onProcessTerminated(status); });
  connect(&terminal_->surface(), &TerminalSurface::titleChanged, delegateShim_.get(), [self](const QString& title) {
    if (self) self->assign(self->title_, std::optional<QString>(title), "title");
  });
}

void CockpitSession::onProcessTerminated(std::optional<int> status) {
  endProcessResources();
  if (isDeferred_) setState(State::starting());
  else setState(State::exited(status));
}

void CockpitSession::endProcessResources() {
  if (ledgerPid_ > 0) ChildProcessLedger::esquecer(qint32(ledgerPid_));
  ledgerPid_ = 0;
  mcpConfig_.remove();
}

void CockpitSession::stop() {
  if (state_.kind != State::Kind::running || !terminal_) return;
  endProcessResources();
  terminal_->terminateProcess();
}

void CockpitSession::deferToSleep() {
  if (isDeferred_) return;
  putToSleep_ = true;
  setDeferred(true);
  if (state_.kind == State::Kind::running) stop();
  releaseSleepResources();
  setState(State::starting());
}

void CockpitSession::releaseSleepResources() {
  if (terminal_) terminal_->releaseSleepResources();
  delegateShim_.reset();
  setPendingGuard(std::nullopt);
  assign(title_, std::optional<QString>(), "title");
  setBottleInFlightSince(std::nullopt);
  assign(appliedFingerprint_, std::optional<QString>(), "appliedFingerprint");
  setHasSelection(false);
  setDropHovering(false);
  sendingBottle_ = false;
}

void CockpitSession::wake() {
  if (!isDeferred_) return;
  putToSleep_ = false;
  setDeferred(false);
  if (terminal_) terminal_->surface().reset();  // its views repaint on the reset
  start();
}

// ---- cache bar, keep-warm pings, guard

void CockpitSession::onUserSubmit() {
  if (sendingBottle_) sendingBottle_ = false;
  else if (bottlesUsed_ != 0) setBottlesUsed(0);
  if (!cacheBar_.ttlKnown) return;
  CacheBar bar = cacheBar_;
  bar.invalidatedBy.reset();
  bar.armedAt = QDateTime::currentDateTime();
  setCacheBar(bar);
}

void CockpitSession::advanceCacheBar(const QDateTime& to) {
  if (!cacheBar_.ttlKnown) return;
  if (cacheBar_.armedAt && to <= *cacheBar_.armedAt) return;
  CacheBar bar = cacheBar_;
  bar.armedAt = to;
  setCacheBar(bar);
}

bool CockpitSession::feedBottle() {
  if (state_.kind != State::Kind::running || !terminal_) return false;
  // A ping typed over the user's unsent draft would submit both together.
  if (!terminal_->guardLine().isEmpty()) return false;
  setBottlesUsed(bottlesUsed_ + 1);
  sendingBottle_ = true;
  setBottleInFlightSince(QDateTime::currentDateTime());
  terminal_->authorizeNextSubmit();
  terminal_->clearGuardLine();
  terminal_->typeUserText(bottleText, bottleSubmitDelay);
  return true;
}

bool CockpitSession::holdSubmission(const std::optional<TendrelCommand>& command) {
  const auto prompt = TendrelGuard::decide(cacheBar_, command, QDateTime::currentDateTime());
  if (!prompt) return false;
  setPendingGuard(prompt);
  return true;
}

void CockpitSession::confirmGuardedCommand() {
  setPendingGuard(std::nullopt);
  if (!terminal_) return;
  terminal_->authorizeNextSubmit();
  terminal_->clearGuardLine();
  terminal_->send(QByteArrayView("\r"));
}

// ---- derived

std::optional<QString> CockpitSession::selectedText() const {
  if (!terminal_ || !terminal_->hasSelection()) return std::nullopt;
  const QString text = terminal_->selectedText();
  if (text.trimmed().isEmpty()) return std::nullopt;
  return text;
}

QString CockpitSession::contextModelLabel() const {
  const QString model = contextModel();
  if (model.isEmpty()) return {};
  return UsagePricing::shortName(UsagePricing::canonical(model));
}

std::optional<CockpitSession::ContextUsage> CockpitSession::contextUsage() const {
  if (cacheBar_.prefixTokens < 1) return std::nullopt;
  auto window = UsagePricing::contextWindow(UsagePricing::canonical(contextModel()));
  if (!window || *window <= 0) window = reportedContextWindow_;
  if (!window || *window <= 0) return std::nullopt;
  return ContextUsage{cacheBar_.prefixTokens, *window};
}

bool CockpitSession::needsRestart() const {
  if (state_.kind != State::Kind::running || !appliedFingerprint_) return false;
  return vaultResolution().outcome.fingerprint() != *appliedFingerprint_;
}

CardVaultResolution CockpitSession::vaultResolution() const {
  if (!userStores_) return {};
  return CardVaultResolution::resolve(*userStores_, cwd_, launchGroupId_, vaultIds_, modelChoice_, modelChoiceBaseURL_);
}

std::optional<QString> CockpitSession::boundedTerminalCapture(int maxLines, int maxChars) const {
  if (state_.kind != State::Kind::running || !terminal_ || maxLines <= 0 || maxChars <= 0) return std::nullopt;
  // From the last line back, only as far as the bounds reach: the scrollback may hold many
  // thousands of lines, and a handoff asks while the user waits.
  QStringList kept;
  qsizetype length = -1;  // of the kept lines joined by line feeds
  {
    const TerminalSurface& surface = terminal_->surface();
    const auto hold = surface.lock();
    for (int line = surface.bufferLineCount() - 1; line >= 0 && kept.size() < maxLines && length < maxChars; --line) {
      QString text = surface.bufferLineText(line);
      text.remove(QChar(u'\0'));
      const bool blank = std::all_of(text.cbegin(), text.cend(), [](QChar c) { return c == u' ' || c == u'\t'; });
      if (blank) continue;
      length += text.size() + 1;
      kept.prepend(std::move(text));
    }
  }
  QString joined = kept.join(QLatin1Char('\n'));
  if (joined.size() > maxChars) joined = joined.right(maxChars);
  if (joined.isEmpty()) return std::nullopt;
  return joined;
}

bool CockpitSession::agentPaste(const QString& text) {
  if (state_.kind != State::Kind::running || !terminal_) return false;
  terminal_->typeDropped(text);
  assign(agentTypedAt_, std::optional<QDateTime>(QDateTime::currentDateTime()), "agentTypedAt");
  agentTypedTimer_.stop();
  assign(agentTypedRemaining_, agentTypedSeconds, "agentTypedRemaining");
  agentTypedTimer_.start();
  return true;
}

void CockpitSession::tickAgentTyped() {
  if (agentTypedRemaining_ > 1) assign(agentTypedRemaining_, agentTypedRemaining_ - 1, "agentTypedRemaining");
  else closeAgentTypedWindow();
}

void CockpitSession::closeAgentTypedWindow() {
  agentTypedTimer_.stop();
  assign(agentTypedAt_, std::optional<QDateTime>(), "agentTypedAt");
  assign(agentTypedRemaining_, 0, "agentTypedRemaining");
}

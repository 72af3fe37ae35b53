// Handoffs: the work of one card's agent passed to a fresh agent beside it, in a folder or a new
// worktree, through a continuation prompt typed into the new card once its agent is ready for it.
#include "card/cockpit_session.h"
#include "cockpit/carried_card_creation.h"
#include "catalog/cc_transcript.h"
#include "cockpit/cockpit_store.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "worktrees/worktree_changes.h"

namespace {

constexpr int kCaptureLines = 800;
constexpr int kCaptureChars = 24000;
constexpr qint64 kTranscriptTail = 1'048'576;

void showHandoffUnavailable() {
  Toaster::shared().show(localized(QStringLiteral("Session Handoff Unavailable")), Toaster::Style::error);
}

void showHandoffStarted(const CockpitSession& card) {
  Toaster::shared().show(localizedFormat(QStringLiteral("Session Handoff Started"), {card.requestedName()}),
                         Toaster::Style::success);
}

}  // namespace

bool CockpitStore::canHandoff(const CockpitSession& card) const {
  if (!card.program().isAgent() || card.parentSessionId()) return false;
  return forkable_.contains(card.id()) || card.state().kind == CockpitSession::State::Kind::running;
}

AgentSessionContinuationSource CockpitStore::handoffSource(const CockpitSession& card) const {
  AgentSessionContinuationSource source;
  source.sessionTitle = presentedName(card);
  source.cwd = liveCwd(card);
  if (const auto live = resolved_.constFind(card.id()); live != resolved_.cend())
    source.transcriptPath = CCTranscript::resolvePath(std::nullopt, live->sessionId);
  source.capturedText = card.boundedTerminalCapture(kCaptureLines, kCaptureChars).value_or(QString());
  if (source.transcriptPath) {
    source.lastPrompt = CCTranscript::latestUserPrompt(*source.transcriptPath, kTranscriptTail);
    source.lastAssistantMessage = CCTranscript::latestAssistantText(*source.transcriptPath, std::nullopt, kTranscriptTail);
  }
  return source;
}

CockpitSession* CockpitStore::openHandoff(CockpitSession& origin, const std::optional<QString>& cwd,
                                          AgentSessionContinuationMode mode) {
  if (terminated_) return nullptr;
  const auto prompt = AgentSessionContinuation::buildPrompt(handoffSource(origin), mode);
  if (!prompt) {
    showHandoffUnavailable();
    return nullptr;
  }
  const QString name = suggestNameForHandoff(nameBase(origin), takenNames());
  auto* card = new CockpitSession(carriedAgentCreation(origin, cwd.value_or(origin.cwd()), name), this);
  openFirst(card);
  pendingHandoff_.insert(card->id(), *prompt);
  insertAdjacentToOrigin(*card, origin.id());
  showHandoffStarted(*card);
  return card;
}

void CockpitStore::handoffIntoWorktree(CockpitSession& origin, const QString& branch, const QString& base,
                                       const QString& mainRoot, AgentSessionContinuationMode mode) {
  if (terminated_) return;
  const auto prompt = AgentSessionContinuation::buildPrompt(handoffSource(origin), mode);
  if (!prompt) {
    showHandoffUnavailable();
    return;
  }
  // The prompt and the origin's values are those of the call; the name is chosen when git is done.
  auto carried = std::make_shared<CockpitSession::Creation>(carriedAgentCreation(origin, {}, {}));
  const QUuid originId = origin.id();
  const QString originCwd = origin.cwd();
  const QString originName = origin.requestedName();
  QPointer<CockpitSession> originCard(&origin);
  QPointer<CockpitStore> self(this);
  GitWorktrees::materialize(
      WorktreeIntent::newBranch(mainRoot, branch, base), this,
      [self, originCard, originId, originCwd, originName, carried, prompt = *prompt, branch](
          GitWorktrees::MaterializeResult result) {
        if (!self) return;
        if (const auto* failure = std::get_if<GitFailure>(&result)) {
          Toaster::shared().show(mensagem(*failure), Toaster::Style::error);
          return;
        }
        if (self->terminated_) return;
        CockpitSession::Creation creation = *carried;
        creation.cwd = std::get<MaterializedWorktree>(result).path;
        creation.name = suggestNameForHandoff(originCard ? self->nameBase(*originCard) : originName, self->takenNames());
        CockpitSession* card = self->openBeside(new CockpitSession(creation, self), originId);
        self->pendingHandoff_.insert(card->id(), prompt);
        self->worktreeNotice_.insert(card->id(), WorktreeNotice{branch, originCwd});
        showHandoffStarted(*card);
      });
}

void CockpitStore::deliverPendingHandoffs() {
  if (pendingHandoff_.isEmpty()) return;
  const QDateTime now = currentDate();
  const QHash<QUuid, QString> waiting = pendingHandoff_;
  for (auto it = waiting.cbegin(); it != waiting.cend(); ++it) {
    CockpitSession* card = nullptr;
    for (CockpitSession* session : sessions_)
      if (session->id() == it.key()) {
        card = session;
        break;
      }
    if (!card || card->state().kind != CockpitSession::State::Kind::running || !card->terminal()) continue;
    // A card runs from its launch on; the agent sets up its terminal later, and a prompt typed
    // before it has bracketed paste on would be submitted line by line.
    const bool ready = card->terminal()->surface().bracketedPasteMode() ||
                       card->startedAt().secsTo(now) >= kHandoffFallbackSeconds;
    if (!ready) continue;
    card->terminal()->typeUserText(*it, kHandoffSubmitDelay);
    pendingHandoff_.remove(it.key());
  }
}

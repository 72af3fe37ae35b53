// Handoffs: the work of one card's agent passed to a fresh agent beside it, in a folder or a new
// worktree, through a continuation prompt typed into the new card once its agent is ready for it.
#include "card/cockpit_session.h"
#include "cockpit/carried_card_creation.h"
#include "catalog/cc_transcript.h"
#include "cockpit/card_births.h"
#include "cockpit/card_forks.h"
#include "cockpit/card_handoffs.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_worktrees.h"
#include "cockpit/live_matching.h"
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

CardHandoffs::CardHandoffs(CardRegistry& registry, LiveMatching& live, CardTitles& titles, CardBirths& births,
                           CardForks& forks, const CockpitClock& clock, QObject* parent)
    : QObject(parent), cards_(registry), live_(live), titles_(titles), births_(births), forks_(forks), clock_(clock) {}

bool CardHandoffs::canHandoff(const CockpitSession& card) const {
  if (!card.program().isAgent() || card.parentSessionId()) return false;
  return live_.forkable().contains(card.id()) || card.state().kind == CockpitSession::State::Kind::running;
}

AgentSessionContinuationSource CardHandoffs::handoffSource(const CockpitSession& card) const {
  AgentSessionContinuationSource source;
  source.sessionTitle = titles_.presentedName(card);
  source.cwd = live_.liveCwd(card);
  if (const auto live = live_.resolved().constFind(card.id()); live != live_.resolved().cend())
    source.transcriptPath = CCTranscript::resolvePath(std::nullopt, live->sessionId);
  source.capturedText = card.boundedTerminalCapture(kCaptureLines, kCaptureChars).value_or(QString());
  if (source.transcriptPath) {
    source.lastPrompt = CCTranscript::latestUserPrompt(*source.transcriptPath, kTranscriptTail);
    source.lastAssistantMessage = CCTranscript::latestAssistantText(*source.transcriptPath, std::nullopt, kTranscriptTail);
  }
  return source;
}

CockpitSession* CardHandoffs::openHandoff(CockpitSession& origin, const std::optional<QString>& cwd,
                                          AgentSessionContinuationMode mode) {
  if (cards_.terminated()) return nullptr;
  const auto prompt = AgentSessionContinuation::buildPrompt(handoffSource(origin), mode);
  if (!prompt) {
    showHandoffUnavailable();
    return nullptr;
  }
  const QString name = CardBirths::suggestNameForHandoff(births_.nameBase(origin), births_.takenNames());
  auto* card = new CockpitSession(carriedAgentCreation(origin, cwd.value_or(origin.cwd()), name), &cards_);
  births_.openFirst(card);
  pendingHandoff_.insert(card->id(), *prompt);
  births_.insertAdjacentToOrigin(*card, origin.id());
  showHandoffStarted(*card);
  return card;
}

void CardHandoffs::handoffIntoWorktree(CockpitSession& origin, const QString& branch, const QString& base,
                                       const QString& mainRoot, AgentSessionContinuationMode mode) {
  if (cards_.terminated()) return;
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
  QPointer<CardHandoffs> self(this);
  GitWorktrees::materialize(
      WorktreeIntent::newBranch(mainRoot, branch, base), this,
      [self, originCard, originId, originCwd, originName, carried, prompt = *prompt, branch](
          GitWorktrees::MaterializeResult result) {
        if (!self) return;
        if (const auto* failure = std::get_if<GitFailure>(&result)) {
          Toaster::shared().show(CardWorktrees::mensagem(*failure), Toaster::Style::error);
          return;
        }
        if (self->cards_.terminated()) return;
        CockpitSession::Creation creation = *carried;
        creation.cwd = std::get<MaterializedWorktree>(result).path;
        creation.name = CardBirths::suggestNameForHandoff(originCard ? self->births_.nameBase(*originCard) : originName,
                                                          self->births_.takenNames());
        CockpitSession* card = self->births_.openBeside(new CockpitSession(creation, &self->cards_), originId);
        self->pendingHandoff_.insert(card->id(), prompt);
        self->forks_.noteWorktreeFork(card->id(), CardForks::WorktreeNotice{branch, originCwd});
        showHandoffStarted(*card);
      });
}

void CardHandoffs::deliverPendingHandoffs() {
  if (pendingHandoff_.isEmpty()) return;
  const QDateTime now = cockpitNow(clock_);
  const QHash<QUuid, QString> waiting = pendingHandoff_;
  for (auto it = waiting.cbegin(); it != waiting.cend(); ++it) {
    CockpitSession* card = nullptr;
    for (CockpitSession* session : cards_.sessions())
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

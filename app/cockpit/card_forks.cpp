// Forks: a new agent card resuming another card's live session as a branch of its conversation,
// in the origin's folder or in a new git worktree, which the forked agent is told about once.
#include <QFileInfo>

#include "card/cockpit_session.h"
#include "cockpit/carried_card_creation.h"
#include "cockpit/card_births.h"
#include "cockpit/card_forks.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_worktrees.h"
#include "cockpit/live_matching.h"
#include "cockpit/resumable_session.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "live/session_messenger.h"
#include "worktrees/worktree_changes.h"
#include "worktrees/worktree_ledger.h"

namespace {

// What a fork takes from its origin; the name, folder and session are the caller's. The point in
// the session's conversation is read now: the fork's own session is cut there, whatever the origin
// does before the fork starts.
CockpitSession::Creation forkCreationOf(const CockpitSession& origin, const QString& cwd, const QString& name,
                                        const LiveSession& live) {
  CockpitSession::Creation creation = carriedAgentCreation(origin, cwd, name);
  creation.resumeSessionId = live.sessionId;
  creation.fork = true;
  creation.forkPoint = ResumableSession::forkPoint(live.sessionId, live.cwd);
  return creation;
}

// The worktree's path with its symbolic links resolved: the ledger's key.
QString resolvedWorktreePath(const QString& path) {
  const QString canonical = QFileInfo(path).canonicalFilePath();
  return canonical.isEmpty() ? path : canonical;
}

}  // namespace

CardForks::CardForks(CardRegistry& registry, LiveMatching& live, CardBirths& births, QObject* parent)
    : QObject(parent), cards_(registry), live_(live), births_(births) {}

CockpitSession* CardForks::fork(CockpitSession& origin) {
  if (cards_.terminated()) return nullptr;
  const auto live = live_.resolved().constFind(origin.id());
  if (live == live_.resolved().cend()) return nullptr;
  const QString name = CardBirths::suggestNameForFork(births_.nameBase(origin), births_.takenNames());
  CockpitSession* card =
      births_.openBeside(new CockpitSession(forkCreationOf(origin, origin.cwd(), name, *live), &cards_),
                         origin.id());
  births_.showStarted(*card);
  return card;
}

void CardForks::forkIntoWorktree(CockpitSession& origin, const QString& branch, const QString& base,
                                    const QString& mainRoot) {
  if (cards_.terminated()) return;
  const auto found = live_.resolved().constFind(origin.id());
  if (found == live_.resolved().cend()) return;
  // Everything the fork needs is copied now: the origin may close while git runs.
  const LiveSession live = *found;
  const QUuid originId = origin.id();
  const QString originCwd = origin.cwd();
  const QString originName = origin.requestedName();
  auto carried = std::make_shared<CockpitSession::Creation>(forkCreationOf(origin, {}, {}, live));
  QPointer<CockpitSession> originCard(&origin);
  QPointer<CardForks> self(this);
  GitWorktrees::materialize(
      WorktreeIntent::newBranch(mainRoot, branch, base), this,
      [self, originCard, originId, originCwd, originName, live, carried, branch, base](GitWorktrees::MaterializeResult result) {
        if (!self) return;
        if (const auto* failure = std::get_if<GitFailure>(&result)) {
          Toaster::shared().show(CardWorktrees::mensagem(*failure), Toaster::Style::error);
          return;
        }
        const QString path = std::get<MaterializedWorktree>(result).path;
        // The worktree exists: it is recorded even after quit, but no card opens then.
        WorktreeLedger::shared().record(resolvedWorktreePath(path), base, branch, live.sessionId);
        if (self->cards_.terminated()) return;
        const QString nameFrom = live.name ? *live.name : (originCard ? originCard->requestedName() : originName);
        CockpitSession::Creation creation = *carried;
        creation.cwd = path;
        creation.name = CardBirths::suggestNameForFork(nameFrom, self->births_.takenNames());
        CockpitSession* card = self->births_.openBeside(new CockpitSession(creation, &self->cards_), originId);
        self->worktreeNotice_.insert(card->id(), WorktreeNotice{branch, originCwd});
        Toaster::shared().show(localizedFormat(QStringLiteral("Cockpit Forked"), {card->requestedName()}),
                               Toaster::Style::success);
      });
}

QString CardForks::worktreeNoticeText(const QString& cwd, const QString& branch, const QString& from) {
  const QString gap(17, QLatin1Char(' '));
  return QStringLiteral("[ambrel] This session was forked into a new git worktree. Your working") + gap +
         QStringLiteral("directory is now `") + cwd + QStringLiteral("` on branch `") + branch +
         QStringLiteral("`, not `") + from + QStringLiteral("`.") + gap +
         QStringLiteral("Absolute paths from earlier in this conversation point at the old tree \u2014 re-resolve") +
         gap + QStringLiteral("them against the new working directory before reading or editing.");
}

void CardForks::noteWorktreeFork(const QUuid& id, const WorktreeNotice& notice) { worktreeNotice_.insert(id, notice); }

void CardForks::announceWorktreeForks(const QHash<QUuid, LiveSession>& resolved) {
  const QHash<QUuid, WorktreeNotice> waiting = worktreeNotice_;
  for (auto it = waiting.cbegin(); it != waiting.cend(); ++it) {
    const auto live = resolved.constFind(it.key());
    if (live == resolved.cend()) continue;
    worktreeNotice_.remove(it.key());
    // A notice that cannot be sent is dropped: the agent is told once or not at all.
    SessionMessenger::send(worktreeNoticeText(live->cwd, it->branch, it->from), *live, false);
  }
}

#include "worktrees/view/worktree_workbench_pages.h"

#include "card/cockpit_session.h"
#include "kit/paths.h"

namespace WorktreeWorkbenchPages {

namespace {

bool holdsCard(const QList<CockpitSession*>& cards, const QUuid& id) {
  return std::any_of(cards.begin(), cards.end(), [&](const CockpitSession* card) { return card->id() == id; });
}

// Whether the selected worktree has a top-level card, stopping at the first one: the page choice
// runs on every change of the card list and resolves as few folders as it can.
bool hasWorktreeCard(const Facts& facts) {
  if (!facts.worktreePath) return false;
  const QString wanted = Paths::canonical(*facts.worktreePath);
  return std::any_of(facts.sessions.begin(), facts.sessions.end(), [&](const CockpitSession* card) {
    return !card->parentSessionId() && Paths::canonical(facts.liveCwd(*card)) == wanted;
  });
}

}  // namespace

QList<CockpitSession*> worktreeCards(const QList<CockpitSession*>& sessions, const std::optional<QString>& worktreePath,
                                     const SessionPath& liveCwd) {
  QList<CockpitSession*> cards;
  if (!worktreePath) return cards;
  const QString wanted = Paths::canonical(*worktreePath);
  for (CockpitSession* card : sessions)
    if (!card->parentSessionId() && Paths::canonical(liveCwd(*card)) == wanted) cards.append(card);
  return cards;
}

std::optional<WorkspaceProject> selectedProject(const std::optional<AppWorkspace>& active) {
  if (!active || !active->selectedProjectId) return std::nullopt;
  for (const WorkspaceProject& project : active->projects)
    if (project.id == *active->selectedProjectId) return project;
  return std::nullopt;
}

bool wantsAllCards(const Facts& facts) {
  if (facts.allCardsToggle) return true;
  if (!facts.active) return false;
  // A user with no project keeps seeing the cards.
  if (facts.active->projects.isEmpty())
    return std::any_of(facts.sessions.begin(), facts.sessions.end(),
                       [](const CockpitSession* card) { return !card->parentSessionId() && !card->isDeferred(); });
  if (!facts.active->focusedSessionId) return false;
  for (const CockpitSession* card : facts.sessions) {
    if (card->id() != *facts.active->focusedSessionId) continue;
    return !card->parentSessionId() && !facts.projectContaining(facts.liveCwd(*card));
  }
  return false;
}

Page page(const Facts& facts) {
  if (wantsAllCards(facts)) return Page::allCards;
  if (facts.active && !facts.active->selectedProjectId) return Page::projects;
  if (!facts.worktreePath && selectedProject(facts.active)) return Page::worktrees;
  return hasWorktreeCard(facts) ? Page::grid : Page::empty;
}

FocusStep syncFocus(const std::optional<QUuid>& workspaceFocus, const std::optional<QUuid>& cockpitFocus,
                    const QList<CockpitSession*>& worktreeCards, bool hasWorktreePath) {
  FocusStep step;
  if (workspaceFocus) {
    if (holdsCard(worktreeCards, *workspaceFocus) && cockpitFocus != workspaceFocus) step.enterFullView = *workspaceFocus;
    return step;
  }
  if (!hasWorktreePath || !cockpitFocus) return step;
  if (holdsCard(worktreeCards, *cockpitFocus))
    step.adoptInWorkspace = *cockpitFocus;
  else
    step.clearCockpitFocus = true;
  return step;
}

}  // namespace WorktreeWorkbenchPages

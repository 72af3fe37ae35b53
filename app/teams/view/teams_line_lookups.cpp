#include "teams/view/teams_line_lookups.h"

#include "cockpit/resumable_session.h"
#include "teams/teams_sidebar_lines.h"
#include "worktrees/repo_identity.h"

bool TeamsLineLookups::canResume(const QString& sessionId) {
  const auto it = resumable_.constFind(sessionId);
  if (it != resumable_.cend()) return *it;
  return *resumable_.insert(sessionId, ResumableSession::canResume(sessionId));
}

bool TeamsLineLookups::isWorktree(const QString& folder) {
  const auto it = worktrees_.constFind(folder);
  if (it != worktrees_.cend()) return *it;
  return *worktrees_.insert(folder, RepoIdentity::shared().isWorktree(folder));
}

QString TeamsLineLookups::cardKey(const QUuid& cardId) {
  const auto it = cardKeys_.constFind(cardId);
  if (it != cardKeys_.cend()) return *it;
  return *cardKeys_.insert(cardId, TeamsSidebarLines::cardKey(cardId));
}

void TeamsLineLookups::forget() {
  resumable_.clear();
  worktrees_.clear();
  cardKeys_.clear();
}

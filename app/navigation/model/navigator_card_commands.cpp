#include "navigation/model/navigator_card_commands.h"

#include "card/cockpit_session.h"
#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_restore.h"
#include "kit/desktop/folder_access.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "tendrel/ambrel_config.h"
#include "worktrees/workspace_store.h"

bool NavigatorCardCommands::Parts::present() const {
  return registry && births && drawers && restore && layout && workspace;
}

void NavigatorCardCommands::selectProject(const NavigatorRow& row) {
  if (!parts_.present()) return;
  parts_.workspace->selectProject(row.projectId);
  parts_.workspace->selectWorktree(std::nullopt, row.projectId);
  parts_.workspace->focusSession(std::nullopt);
  parts_.layout->setFocused(std::nullopt);
}

void NavigatorCardCommands::selectWorktree(const NavigatorRow& row) {
  if (!parts_.present()) return;
  parts_.workspace->selectWorktree(row.worktreePath, row.projectId);
  parts_.workspace->focusSession(std::nullopt);
  parts_.layout->setFocused(std::nullopt);
}

void NavigatorCardCommands::openSession(const NavigatorRow& row) {
  if (!parts_.present() || !row.sessionId) return;
  const QUuid id = *row.sessionId;
  parts_.restore->wakeIfNeeded(id);
  // The card the user opens is where they work: its worktree becomes the selected one.
  if (row.worktreePath) parts_.workspace->selectWorktree(row.worktreePath, row.projectId);
  const CockpitSession* card = parts_.registry->card(id);
  if (card && card->parentSessionId()) {
    const QUuid parent = *card->parentSessionId();
    parts_.workspace->focusSession(parent);
    parts_.drawers->selectChildTerminal(parent, id);
    parts_.layout->enterFullView(parent);
    return;
  }
  parts_.workspace->focusSession(id);
  parts_.layout->enterFullView(id);
}

std::optional<QUuid> NavigatorCardCommands::startIn(const QString& path, CockpitPrefs::Program program) {
  if (const std::optional<QString> reason = FolderAccess::problem(path)) {
    FolderAccess::announceDenied(path, *reason);
    return std::nullopt;
  }
  const CockpitSession* card = parts_.births->openCardIn(path, program);
  if (!card) return std::nullopt;
  return card->id();
}

void NavigatorCardCommands::openAgent(const QString& path, const NavigatorRow& row, CockpitPrefs::Program program) {
  if (!parts_.present()) return;
  const std::optional<QUuid> started = startIn(path, program);
  if (!started) return;
  parts_.workspace->selectWorktree(path, row.projectId);
  parts_.workspace->focusSession(*started);
  parts_.layout->enterFullView(*started);
}

void NavigatorCardCommands::newSessionOnSelection() {
  if (!parts_.present()) return;
  const std::optional<AppWorkspace> active = parts_.workspace->active();
  if (!active || !active->selectedWorktreePath) {
    Toaster::shared().show(localized(QStringLiteral("Navigator Pick Worktree First")), Toaster::Style::info);
    return;
  }
  const std::optional<QUuid> started = startIn(*active->selectedWorktreePath, CockpitPrefs::Program::agent);
  if (!started) return;
  parts_.workspace->focusSession(*started);
  parts_.layout->enterFullView(*started);
}

// The selection stays where it is while the sheet asks: a cancelled sheet leaves the workspace as
// it was. The card the sheet opens is shown in full view, and the workbench then selects its worktree.
void NavigatorCardCommands::addTendrel(const QString& path) {
  if (!parts_.present()) return;
  parts_.births->setPendingPreflight(TendrelPreflightRequest{path, AmbrelConfig::standard()});
}

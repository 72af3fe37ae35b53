// The cards of the last run rebuilt asleep from the cockpit file, and waking them.
#include <QFileInfo>
#include <algorithm>

#include "card/cockpit_session.h"
#include "cockpit/cache/cache_bars.h"
#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/cockpit_restore.h"
#include "cockpit/live_matching.h"
#include "cockpit/resumable_session.h"
#include "cockpit/wake_resume.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "vault/env_vault_store.h"
#include "worktrees/workspace_store.h"
#include "vault/user_stores.h"

CockpitRestore::CockpitRestore(const Parts& parts, QObject* parent) : QObject(parent), parts_(parts) {
  // A card in full view is the one the user works in: shown asleep it would sit with an empty
  // terminal, waiting for an agent nobody started (as the card focused when the app quit would
  // after a relaunch).
  // What brought it there hands it the keyboard.
  connect(&parts_.layout, &CockpitLayoutState::focusedChanged, this, [this] {
    if (const std::optional<QUuid> focused = parts_.layout.focused()) wake(*focused);
  });
}

void CockpitRestore::restoreIfNeeded() {
  CockpitPersistence& persistence = parts_.persistence;
  if (persistence.restored()) return;
  persistence.setRestored();
  persistence.setRestoring(true);
  CockpitPrefs& prefs = persistence.prefs();
  // The saved layout and density, unless something chose them since the store was made.
  const bool keptChoice = parts_.layout.adoptSaved(prefs.layout(), prefs.density());

  // Top-level cards first, then child terminals under the parent the file names, so that a child
  // written before its parent still finds it. Only one level of nesting is restored.
  CardRegistry& registry = parts_.registry;
  CardDrawers& drawers = parts_.drawers;
  QList<CockpitSession*> cards = registry.sessions();
  QList<const CockpitSession*> restored;
  QHash<QString, QUuid> byLocalId;
  const QList<CockpitPrefs::Slot> slots = prefs.slots();
  for (const CockpitPrefs::Slot& slot : slots) {
    if (slot.parentLocalId) continue;
    CockpitSession* session = restoredSession(slot, std::nullopt);
    if (!session) continue;
    cards.append(session);
    restored.append(session);
    if (slot.localId) byLocalId.insert(*slot.localId, session->id());
  }
  const QSet<QUuid> drawersBefore = drawers.terminalDrawerOpen();
  const QHash<QUuid, QUuid> activeChildrenBefore = drawers.activeChildTerminal();
  if (!byLocalId.isEmpty()) {
    for (const CockpitPrefs::Slot& slot : slots) {
      if (!slot.parentLocalId) continue;
      const auto parent = byLocalId.constFind(*slot.parentLocalId);
      if (parent == byLocalId.constEnd()) continue;
      CockpitSession* session = restoredSession(slot, *parent);
      if (!session) continue;
      cards.append(session);
      restored.append(session);
      drawers.restoreChild(*parent, session->id());
    }
  }
  if (cards.size() != registry.sessions().size()) registry.setSessions(cards);
  drawers.announceRestore(drawersBefore, activeChildrenBefore);

  parts_.cacheBars.armRestoredCacheBars();
  syncWorkspaceNavigatorAfterRestore(restored);
  persistence.setRestoring(false);
  // A layout chosen before the restore is written with the restored cards.
  if (keptChoice) persistence.persist();
}

CockpitSession* CockpitRestore::restoredSession(const CockpitPrefs::Slot& slot,
                                              const std::optional<QUuid>& parentSessionId) {
  // A folder that is gone (or is a file) loses its card, and the next write leaves it out.
  if (!QFileInfo(slot.cwd).isDir()) return nullptr;
  const bool shell = slot.isShell();
  const CockpitPrefs::Program program = shell ? CockpitPrefs::Program::shell : CockpitPrefs::Program::agent;
  CockpitSession::Creation creation;
  creation.cwd = slot.cwd;
  creation.name = slot.name;
  if (!shell && slot.resume && ResumableSession::canResume(*slot.resume, slot.cwd)) {
    creation.resumeSessionId = slot.resume;
    creation.fork = slot.forkFromResume.value_or(false);
  }
  // A fork's parent is looked for when the card wakes, where its own transcript is looked for first.
  if (!shell) {
    creation.forkParentSessionId = slot.forkParent;
    creation.forkPoint = slot.forkPoint;
  }
  const CockpitPrefs& prefs = parts_.persistence.prefs();
  creation.vaultIds = slot.vaultIds ? *slot.vaultIds
                                    : CardBirths::semGateway(prefs.vaults(slot.cwd, program), parts_.registry.userStores().vaults.vaults());
  if (!shell) {
    creation.modelChoice = slot.modelChoice ? ModelChoice::fromStorageKey(*slot.modelChoice) : ModelChoice::automatic();
    creation.modelChoiceBaseURL = slot.modelChoiceBaseURL;
    if (slot.ambrel) creation.ambrel = AmbrelConfig::fromJson(*slot.ambrel).value_or(AmbrelConfig::off());
  }
  creation.noteId = slot.noteId ? slot.noteId : prefs.note(slot.cwd, program);
  creation.program = shell ? CockpitProgram::shell() : CockpitProgram::agent();
  creation.parentSessionId = parentSessionId;
  creation.deferred = true;
  // Its time counts from its first start, never from a moment still to come (a clock set back).
  if (slot.startedAt)
    creation.startedAt = std::min(QDateTime::fromMSecsSinceEpoch(*slot.startedAt, Qt::UTC), QDateTime::currentDateTimeUtc());
  return new CockpitSession(creation, &parts_.registry);
}

// Only the cards this restore brought back: a card opened before it (a tool or a test opening
// cards at once) is no restored card for the selection to point at.
void CockpitRestore::syncWorkspaceNavigatorAfterRestore(const QList<const CockpitSession*>& sessions) {
  if (sessions.isEmpty()) return;
  QList<QPair<QUuid, QString>> pairs;
  QStringList folders;
  for (const CockpitSession* session : sessions) {
    const QString folder = parts_.live.liveCwd(*session);
    pairs.append({session->id(), folder});
    folders.append(folder);
  }
  // Probing every card's folder with git must not hold up the window's first show: the
  // projects come when the answers land, and the selection is aligned then.
  WorkspaceStore& workspaces = parts_.registry.userStores().workspaces;
  workspaces.ensureProjectsLater(folders, [&workspaces, pairs] { workspaces.alignNavigatorAfterRestore(pairs); });
}

void CockpitRestore::wakeIfNeeded(const QUuid& id) {
  if (CockpitSession* woken = wake(id)) parts_.focus.darTecladoAo(woken, CardFocus::kKeyboardTries);
}

CockpitSession* CockpitRestore::wake(const QUuid& id) {
  CockpitSession* session = parts_.registry.card(id);
  if (!session) return nullptr;
  // A parent always starts before its child terminals.
  if (const auto parentId = session->parentSessionId(); parentId && *parentId != id) wake(*parentId);
  if (!session->isDeferred()) return nullptr;
  chooseResume(*session);
  session->wake();
  for (CockpitSession* child : parts_.registry.children(id))
    if (child->isDeferred()) child->wake();
  return session;
}

void CockpitRestore::chooseResume(CockpitSession& session) {
  if (!session.program().isAgent()) return;
  const std::optional<QString> own = session.forkFromResume() ? std::nullopt : session.resumeSessionId();
  const std::optional<QString> parent = session.forkParentSessionId();
  const QString cwd = parts_.live.liveCwd(session);
  const WakeResume chosen = WakeResume::choose(
      own, parent, [&cwd](const QString& id) { return ResumableSession::canResume(id, cwd); });
  session.resumeAtStart(chosen.resume, chosen.fork);
  // Its transcript is gone (and a fork's parent's too): the agent could not resume it, so the card
  // starts a new session.
  if (WakeResume::lost(own, parent, chosen))
    Toaster::shared().show(localized(QStringLiteral("Cockpit Resume Gone")), Toaster::Style::info);
}

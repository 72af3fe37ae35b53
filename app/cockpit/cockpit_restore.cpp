// The cards of the last run rebuilt asleep from the cockpit file, waking them, and whether an
// agent session can still be resumed.
#include <QFileInfo>

#include "card/cockpit_session.h"
#include "catalog/cc_transcript.h"
#include "cockpit/cockpit_store.h"
#include "kit/localization_manager.h"
#include "kit/toaster.h"
#include "vault/env_vault_store.h"
#include "worktrees/workspace_store.h"

void CockpitStore::restoreIfNeeded() {
  if (restored_) return;
  restored_ = true;
  Q_EMIT restoredChanged();
  restoring_ = true;
  Q_EMIT restoringChanged();
  // The saved layout and density, unless something chose them since the store was made.
  const bool keepLayout = layoutChosen_;
  const bool keepDensity = densityChosen_;
  if (!keepLayout) setLayout(prefs_->layout());
  if (!keepDensity) setDensity(prefs_->density());

  // Top-level cards first, then child terminals under the parent the file names, so that a child
  // written before its parent still finds it. Only one level of nesting is restored.
  QList<CockpitSession*> cards = sessions_;
  QHash<QString, QUuid> byLocalId;
  const QList<CockpitPrefs::Slot> slots = prefs_->slots();
  for (const CockpitPrefs::Slot& slot : slots) {
    if (slot.parentLocalId) continue;
    CockpitSession* session = restoredSession(slot, std::nullopt);
    if (!session) continue;
    cards.append(session);
    if (slot.localId) byLocalId.insert(*slot.localId, session->id());
  }
  const QSet<QUuid> drawersBefore = terminalDrawerOpen_;
  const QHash<QUuid, QUuid> activeChildrenBefore = activeChildTerminal_;
  if (!byLocalId.isEmpty()) {
    for (const CockpitPrefs::Slot& slot : slots) {
      if (!slot.parentLocalId) continue;
      const auto parent = byLocalId.constFind(*slot.parentLocalId);
      if (parent == byLocalId.constEnd()) continue;
      CockpitSession* session = restoredSession(slot, *parent);
      if (!session) continue;
      cards.append(session);
      terminalDrawerOpen_.insert(*parent);
      if (!activeChildTerminal_.contains(*parent)) activeChildTerminal_.insert(*parent, session->id());
    }
  }
  if (cards.size() != sessions_.size()) setSessions(cards);
  if (terminalDrawerOpen_ != drawersBefore) Q_EMIT terminalDrawerOpenChanged();
  if (activeChildTerminal_ != activeChildrenBefore) Q_EMIT activeChildTerminalChanged();

  armRestoredCacheBars();
  syncWorkspaceNavigatorAfterRestore();
  restoring_ = false;
  Q_EMIT restoringChanged();
  // A layout chosen before the restore is written with the restored cards.
  if (keepLayout || keepDensity) persist();
}

CockpitSession* CockpitStore::restoredSession(const CockpitPrefs::Slot& slot,
                                              const std::optional<QUuid>& parentSessionId) {
  // A folder that is gone (or is a file) loses its card, and the next write leaves it out.
  if (!QFileInfo(slot.cwd).isDir()) return nullptr;
  const bool shell = slot.isShell();
  const CockpitPrefs::Program program = shell ? CockpitPrefs::Program::shell : CockpitPrefs::Program::agent;
  CockpitSession::Creation creation;
  creation.cwd = slot.cwd;
  creation.name = slot.name;
  if (!shell && slot.resume && canResume(*slot.resume, slot.cwd)) {
    creation.resumeSessionId = slot.resume;
    creation.fork = slot.forkFromResume.value_or(false);
  }
  creation.vaultIds = slot.vaultIds ? *slot.vaultIds
                                    : semGateway(prefs_->vaults(slot.cwd, program), EnvVaultStore::shared().vaults());
  if (!shell) {
    creation.modelChoice = slot.modelChoice ? ModelChoice::fromStorageKey(*slot.modelChoice) : ModelChoice::automatic();
    creation.modelChoiceBaseURL = slot.modelChoiceBaseURL;
    if (slot.ambrel) creation.ambrel = AmbrelConfig::fromJson(*slot.ambrel).value_or(AmbrelConfig::off());
  }
  creation.noteId = slot.noteId ? slot.noteId : prefs_->note(slot.cwd, program);
  creation.program = shell ? CockpitProgram::shell() : CockpitProgram::agent();
  creation.parentSessionId = parentSessionId;
  creation.deferred = true;
  return new CockpitSession(creation, this);
}

void CockpitStore::syncWorkspaceNavigatorAfterRestore() {
  if (sessions_.isEmpty()) return;
  QList<QPair<QUuid, QString>> pairs;
  QStringList folders;
  for (const CockpitSession* session : sessions_) {
    const QString folder = liveCwd(*session);
    pairs.append({session->id(), folder});
    folders.append(folder);
  }
  // Probing every card's folder with git must not hold up the window's first show: the
  // projects come when the answers land, and the selection is aligned then.
  WorkspaceStore::shared().ensureProjectsLater(
      folders, [pairs] { WorkspaceStore::shared().alignNavigatorAfterRestore(pairs); });
}

void CockpitStore::wakeIfNeeded(const QUuid& id) {
  CockpitSession* session = card(id);
  if (!session) return;
  // A parent always starts before its child terminals.
  if (const auto parentId = session->parentSessionId(); parentId && *parentId != id) wakeIfNeeded(*parentId);
  if (!session->isDeferred()) return;
  forgetGoneResume(*session);
  session->wake();
  for (CockpitSession* child : children(id))
    if (child->isDeferred()) child->wake();
  darTecladoAo(session, kKeyboardTries);
}

bool CockpitStore::isResumableId(const QString& sessionId) {
  if (sessionId.isEmpty() || sessionId.startsWith(QLatin1Char('-'))) return false;
  for (const QChar c : sessionId) {
    const char16_t u = c.unicode();
    const bool allowed = (u >= 'a' && u <= 'z') || (u >= 'A' && u <= 'Z') || (u >= '0' && u <= '9') || u == '-' || u == '_';
    if (!allowed) return false;
  }
  return true;
}

bool CockpitStore::canResume(const QString& sessionId) { return canResume(sessionId, std::nullopt); }

bool CockpitStore::canResume(const QString& sessionId, const std::optional<QString>& cwd) {
  // The id becomes the argument after --resume: one the agent could read as an option, or one
  // naming a path, is never offered.
  if (!isResumableId(sessionId)) return false;
  // Asked each time: a transcript deleted since an earlier answer makes the session no longer
  // resumable. Looking where the transcript most likely is spares the search of every project folder.
  const auto likely = cwd ? std::optional<QString>(CCTranscript::likelyPath(*cwd, sessionId)) : std::nullopt;
  return CCTranscript::resolvePath(likely, sessionId).has_value();
}

void CockpitStore::forgetGoneResume(CockpitSession& session) {
  const std::optional<QString> resume = session.resumeSessionId();
  if (!session.program().isAgent() || !resume || canResume(*resume, liveCwd(session))) return;
  // Its transcript is gone: the agent could not resume it, so the card starts a new session.
  session.setResumeSessionId(std::nullopt);
  if (session.forkFromResume()) session.endFork();
  Toaster::shared().show(localized(QStringLiteral("Cockpit Resume Gone")), Toaster::Style::info);
}

// The settings a user changes on an open card: its vaults, its model and its scratchpad note.
#include "card/cockpit_session.h"
#include "notes/scratchpad_store.h"
#include "cockpit/cockpit_store.h"
#include "gateways/card_vault_resolution.h"
#include "vault/env_vault_store.h"

CockpitPrefs::Program CockpitStore::memoryProgram(const CockpitSession& session) {
  return session.program().isShell() ? CockpitPrefs::Program::shell : CockpitPrefs::Program::agent;
}

void CockpitStore::setApplyPrompt(const std::optional<QUuid>& id) {
  publish(applyPrompt_, id, &CockpitStore::applyPromptChanged);
}

void CockpitStore::setVaultIds(const QStringList& ids, CockpitSession& session) {
  const bool neededRestart = session.needsRestart();
  session.setVaultIds(ids);
  // A gateway is chosen per card: the folder remembers only the other vaults.
  prefs_->rememberVaults(semGateway(ids, EnvVaultStore::shared().vaults()), session.cwd(), memoryProgram(session));
  persist();
  if (!neededRestart && session.needsRestart()) setApplyPrompt(session.id());
}

void CockpitStore::setModelChoice(const ModelChoice& choice, CockpitSession& session) {
  std::optional<QString> baseURL;
  if (choice.kind == ModelChoice::Kind::openRouter)
    baseURL = CardVaultResolution::resolve(EnvVaultStore::shared(), liveCwd(session), session.launchGroupId(),
                                           session.vaultIds(), session.modelChoice(), session.modelChoiceBaseURL())
                  .effectiveBaseURL;
  const bool neededRestart = session.needsRestart();
  session.setModelChoice(choice);
  session.setModelChoiceBaseURL(baseURL);
  persist();
  if (!neededRestart && session.needsRestart()) setApplyPrompt(session.id());
}

QString CockpitStore::noteId(CockpitSession& session) {
  if (session.noteId()) return *session.noteId();
  QSet<QString> held;
  for (const CockpitSession* other : sessions_)
    if (other->id() != session.id() && other->noteId()) held.insert(*other->noteId());
  ScratchpadStore& notes = ScratchpadStore::shared();
  const CockpitPrefs::Program program = memoryProgram(session);
  if (const auto remembered = prefs_->note(session.cwd(), program);
      remembered && !held.contains(*remembered) && notes.notes().count(*remembered) > 0) {
    session.setNoteId(*remembered);
    persist();
    return *remembered;
  }
  const QString title = titles_.value(session.id(), session.localName().value_or(session.requestedName()));
  const QString minted = notes.mint(title, session.cwd());
  session.setNoteId(minted);
  prefs_->rememberNote(minted, session.cwd(), program);
  persist();
  return minted;
}

QList<ScratchpadIndexer::Binding> CockpitStore::noteBindings() const {
  QList<ScratchpadIndexer::Binding> bindings;
  const auto& notes = ScratchpadStore::shared().notes();
  for (const CockpitSession* session : sessions_) {
    if (!session->noteId()) continue;
    const auto note = notes.find(*session->noteId());
    const auto live = resolved_.constFind(session->id());
    if (note == notes.end() || live == resolved_.cend()) continue;
    bindings.append({live->sessionId, *session->noteId(), titles_.value(session->id(), session->requestedName()),
                     session->cwd(), note->second.chars, note->second.updatedAt, note->second.topHeadings});
  }
  return bindings;
}

// The settings a user changes on an open card: its vaults, its model and its scratchpad note.
#include "card/cockpit_session.h"
#include "notes/scratchpad_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_settings.h"
#include "cockpit/card_titles.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/live_matching.h"
#include "cockpit/publish_field.h"
#include "gateways/card_vault_resolution.h"
#include "vault/env_vault_store.h"
#include "vault/user_stores.h"

CardSettings::CardSettings(CardRegistry& registry, LiveMatching& live, CardTitles& titles,
                           CockpitPersistence& persistence, QObject* parent)
    : QObject(parent), cards_(registry), live_(live), titles_(titles), persistence_(persistence) {}

void CardSettings::setApplyPrompt(const std::optional<QUuid>& id) {
  publishField(this, applyPrompt_, id, &CardSettings::applyPromptChanged);
}

void CardSettings::setVaultIds(const QStringList& ids, CockpitSession& session) {
  const bool neededRestart = session.needsRestart();
  session.setVaultIds(ids);
  // A gateway is chosen per card: the folder remembers only the other vaults.
  persistence_.prefs().rememberVaults(CardBirths::semGateway(ids, cards_.userStores().vaults.vaults()), session.cwd(),
                                      CockpitPersistence::memoryProgram(session));
  persistence_.persist();
  if (!neededRestart && session.needsRestart()) setApplyPrompt(session.id());
}

void CardSettings::setModelChoice(const ModelChoice& choice, CockpitSession& session) {
  std::optional<QString> baseURL;
  if (choice.kind == ModelChoice::Kind::openRouter)
    baseURL = CardVaultResolution::resolve(cards_.userStores(), live_.liveCwd(session), session.launchGroupId(),
                                           session.vaultIds(), session.modelChoice(), session.modelChoiceBaseURL())
                  .effectiveBaseURL;
  const bool neededRestart = session.needsRestart();
  session.setModelChoice(choice);
  session.setModelChoiceBaseURL(baseURL);
  persistence_.persist();
  if (!neededRestart && session.needsRestart()) setApplyPrompt(session.id());
}

QString CardSettings::noteId(CockpitSession& session) {
  if (session.noteId()) return *session.noteId();
  QSet<QString> held;
  for (const CockpitSession* other : cards_.sessions())
    if (other->id() != session.id() && other->noteId()) held.insert(*other->noteId());
  ScratchpadStore& notes = ScratchpadStore::shared();
  CockpitPrefs& prefs = persistence_.prefs();
  const CockpitPrefs::Program program = CockpitPersistence::memoryProgram(session);
  if (const auto remembered = prefs.note(session.cwd(), program);
      remembered && !held.contains(*remembered) && notes.notes().count(*remembered) > 0) {
    session.setNoteId(*remembered);
    persistence_.persist();
    return *remembered;
  }
  const QString title = titles_.titles().value(session.id(), session.localName().value_or(session.requestedName()));
  const QString minted = notes.mint(title, session.cwd());
  session.setNoteId(minted);
  prefs.rememberNote(minted, session.cwd(), program);
  persistence_.persist();
  return minted;
}

QList<ScratchpadIndexer::Binding> CardSettings::noteBindings() const {
  QList<ScratchpadIndexer::Binding> bindings;
  const auto& notes = ScratchpadStore::shared().notes();
  const QHash<QUuid, LiveSession>& resolved = live_.resolved();
  for (const CockpitSession* session : cards_.sessions()) {
    if (!session->noteId()) continue;
    const auto note = notes.find(*session->noteId());
    const auto live = resolved.constFind(session->id());
    if (note == notes.end() || live == resolved.cend()) continue;
    bindings.append({live->sessionId, *session->noteId(), titles_.titles().value(session->id(), session->requestedName()),
                     session->cwd(), note->second.chars, note->second.updatedAt, note->second.topHeadings});
  }
  return bindings;
}

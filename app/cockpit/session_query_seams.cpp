#include "cockpit/session_query_seams.h"

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_settings.h"
#include "cockpit/live_matching.h"

namespace SessionQuerySeams {

QList<CockpitCardFacts> cardFacts(const CockpitStore& store) {
  QList<CockpitCardFacts> facts;
  for (const CockpitSession* card : store.registry().sessions()) {
    CockpitCardFacts f;
    f.id = card->id();
    f.cwd = card->cwd();
    f.requestedName = card->requestedName();
    f.localName = card->localName();
    f.parentSessionId = card->parentSessionId();
    f.isShell = card->program().isShell();
    f.running = card->state().kind == CockpitSession::State::Kind::running;
    f.noteId = card->noteId();
    if (const auto live = store.live().resolved().constFind(card->id()); live != store.live().resolved().cend())
      f.resolvedSessionId = live->sessionId;
    facts.append(std::move(f));
  }
  return facts;
}

SessionQueryServer::Cockpit cockpit(const QPointer<CockpitStore>& store) {
  SessionQueryServer::Cockpit cockpit;
  cockpit.sessionIds = [store]() -> std::optional<QSet<QString>> {
    if (!store) return std::nullopt;
    QSet<QString> ids;
    for (const CockpitSession* card : store->registry().sessions())
      if (const auto live = store->live().resolved().constFind(card->id()); live != store->live().resolved().cend())
        ids.insert(live->sessionId);
    return ids;
  };
  cockpit.noteBindings = [store]() -> std::optional<QList<ScratchpadIndexer::Binding>> {
    if (!store) return std::nullopt;
    return store->settings().noteBindings();
  };
  cockpit.cards = [store]() -> std::optional<QList<CockpitCardFacts>> {
    if (!store) return std::nullopt;
    return cardFacts(*store);
  };
  cockpit.terminalCapture = [store](const QUuid& id, int maxLines, int maxChars) -> std::optional<QString> {
    const CockpitSession* card = store ? store->registry().card(id) : nullptr;
    return card ? card->boundedTerminalCapture(maxLines, maxChars) : std::nullopt;
  };
  cockpit.agentPaste = [store](const QUuid& id, const QString& text) {
    CockpitSession* card = store ? store->registry().card(id) : nullptr;
    return card && card->agentPaste(text);
  };
  return cockpit;
}

}  // namespace SessionQuerySeams

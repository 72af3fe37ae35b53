// Taking a card out of play: closing it for good, or putting it to sleep in the deferred state
// restore creates. Both act on the card's child terminals first. And moving cards in the list.
#include "card/cockpit_session.h"
#include "cockpit/cache/cache_probes.h"
#include "cockpit/card_births.h"
#include "cockpit/cache/card_bottles.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_links.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/finish_notices.h"
#include "cockpit/live_matching.h"
#include "cockpit/resumable_session.h"
#include "kit/paths.h"
#include "vault/env_vault_store.h"
#include "vault/user_stores.h"

CardLifecycle::CardLifecycle(const Parts& parts, QObject* parent) : QObject(parent), parts_(parts) {}

void CardLifecycle::clearViewRoles(const QUuid& id) {
  // Focus passes to no other card: a full view of this card returns to the grid.
  if (parts_.layout.focused() == id) parts_.layout.setFocused(std::nullopt);
  if (parts_.focus.activeTerminal() == id) parts_.focus.setActiveTerminal(std::nullopt);
  if (parts_.layout.floatedSessionId() == id) parts_.layout.setFloatedSessionId(std::nullopt);
}

void CardLifecycle::close(CockpitSession& session) {
  // Kept for the whole call: closing the children may reorder the list, and the card is deleted later.
  QPointer<CockpitSession> alive(&session);
  const QUuid id = session.id();
  for (CockpitSession* child : parts_.registry.children(id)) close(*child);
  if (!alive) return;

  CardDrawers& drawers = parts_.drawers;
  if (session.parentSessionId() && drawers.activeChildTerminal().value(*session.parentSessionId()) == id)
    drawers.setActiveChildTerminal(*session.parentSessionId(), std::nullopt);
  drawers.closeDrawer(id);
  drawers.setActiveChildTerminal(id, std::nullopt);

  CockpitPrefs& prefs = parts_.persistence.prefs();
  const CockpitPrefs::Program program = CockpitPersistence::memoryProgram(session);
  prefs.rememberVaults(CardBirths::semGateway(session.vaultIds(), parts_.registry.userStores().vaults.vaults()), session.cwd(),
                       program);
  if (session.noteId()) prefs.rememberNote(session.noteId(), session.cwd(), program);

  parts_.live.forgetSample(session);
  session.stop();

  // The registry lets the card go later, once this call is done with it.
  QList<CockpitSession*> cards = parts_.registry.sessions();
  cards.removeAll(&session);
  parts_.registry.setSessions(cards);

  parts_.live.forgetPairing(id);
  const QSet<QUuid>& selected = parts_.focus.selected();
  if (selected.contains(id)) {
    QSet<QUuid> selection = selected;
    selection.remove(id);
    parts_.focus.setSelected(selection);
  }
  parts_.links.dropCard(id);
  parts_.finishNotices.forgetCard(id);
  clearViewRoles(id);
  parts_.persistence.persist();
}

void CardLifecycle::sleep(CockpitSession& session) {
  if (session.isDeferred()) return;
  const QUuid id = session.id();
  for (CockpitSession* child : parts_.registry.children(id)) sleep(*child);

  const QHash<QUuid, LiveSession>& resolved = parts_.live.resolved();
  const auto live = resolved.constFind(id);
  const std::optional<QString> liveId = live != resolved.cend() ? std::optional<QString>(live->sessionId) : std::nullopt;
  const std::optional<QString> resumeId = liveId ? liveId : session.resumeSessionId();
  if (resumeId && ResumableSession::canResume(*resumeId)) {
    session.setResumeSessionId(resumeId);
    // Its own session now: waking resumes it instead of forking the source again.
    if (liveId && session.forkFromResume()) session.endFork();
  }

  if (session.parentSessionId() && parts_.drawers.activeChildTerminal().value(*session.parentSessionId()) == id) {
    std::optional<QUuid> heir;
    for (const CockpitSession* sibling : parts_.registry.children(*session.parentSessionId()))
      if (sibling->id() != id && !sibling->isDeferred()) {
        heir = sibling->id();
        break;
      }
    parts_.drawers.setActiveChildTerminal(*session.parentSessionId(), heir);
  }

  parts_.live.forgetSample(session);
  parts_.live.forgetPairing(id);
  clearViewRoles(id);
  purgeSleepPollState(id);
  session.deferToSleep();
  parts_.poll.syncTendrelPoll();
  parts_.persistence.persist();
}

void CardLifecycle::purgeSleepPollState(const QUuid& id) {
  parts_.bottles.forgetCard(id);
  parts_.probes.forgetCard(id);
}

void CardLifecycle::closeChildTerminal(CockpitSession& child) {
  if (!child.parentSessionId()) return;
  const QUuid parentId = *child.parentSessionId();
  close(child);
  if (parts_.registry.children(parentId).isEmpty()) parts_.drawers.closeDrawer(parentId);
}

void CardLifecycle::move(const QUuid& id, const QUuid& to) {
  if (id == to) return;
  qsizetype from = -1, target = -1;
  const QList<CockpitSession*>& listed = parts_.registry.sessions();
  for (qsizetype i = 0; i < listed.size(); ++i) {
    if (listed[i]->id() == id) from = i;
    if (listed[i]->id() == to) target = i;
  }
  if (from < 0 || target < 0) return;
  QList<CockpitSession*> cards = listed;
  CockpitSession* moving = cards.takeAt(from);
  cards.insert(target, moving);
  parts_.registry.setSessions(cards);
  parts_.persistence.persist();
}

bool CardLifecycle::reorderSession(const QUuid& id, const QUuid& target, bool after) {
  if (id == target) return false;
  CockpitSession* moving = parts_.registry.sessionIndex().value(id);
  CockpitSession* anchor = parts_.registry.sessionIndex().value(target);
  if (!moving || !anchor) return false;
  if (moving->parentSessionId() != anchor->parentSessionId()) return false;
  if (!moving->parentSessionId() && !Paths::sameFolder(parts_.live.liveCwd(*moving), parts_.live.liveCwd(*anchor))) return false;
  QList<CockpitSession*> cards = parts_.registry.sessions();
  const qsizetype from = cards.indexOf(moving);
  if (from < 0) return false;
  CockpitSession* card = cards.takeAt(from);
  const qsizetype at = cards.indexOf(anchor);
  if (at < 0) return false;
  cards.insert(after ? at + 1 : at, card);
  parts_.registry.setSessions(cards);
  parts_.persistence.persist();
  return true;
}

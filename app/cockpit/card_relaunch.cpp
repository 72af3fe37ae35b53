// Relaunch: a card replaced in place by a fresh one with the same settings, so that settings that
// take effect at start apply. The card's place in the structure passes to the new card: its drawer
// shells keep running under it, and its links point at it.
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <memory>

#include "card/cockpit_session.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_links.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_relaunch.h"
#include "cockpit/card_settings.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/finish_notices.h"
#include "cockpit/live_matching.h"
#include "cockpit/wake_resume.h"
#include "cockpit/resumable_session.h"
#include "kit/debug_log.h"

namespace {

constexpr int kReapPollMs = 50;

bool processGone(qint32 pid) { return pid <= 0 || (::kill(pid, 0) != 0 && errno == ESRCH); }

bool allGone(const QList<qint32>& pids) {
  for (const qint32 pid : pids)
    if (!processGone(pid)) return false;
  return true;
}

}  // namespace

CardRelaunch::CardRelaunch(const Parts& parts, QObject* parent) : QObject(parent), parts_(parts) {}

void CardRelaunch::moveStructure(const CockpitSession& from, CockpitSession& to) {
  const QUuid oldId = from.id();
  const QUuid newId = to.id();
  for (CockpitSession* child : parts_.registry.children(oldId)) child->setParentSessionId(newId);
  parts_.drawers.moveDrawer(oldId, newId, from.parentSessionId());
  parts_.links.relink(oldId, newId);
  // The finish notice's channels go with the card.
  parts_.finishNotices.carryChannels(oldId, newId);
}

void CardRelaunch::startWhenReaped(CockpitSession* card, const QList<qint32>& ending) {
  if (allGone(ending)) {
    card->start();
    return;
  }
  // Two agents must never resume one session: the old process ends within the terminal's grace.
  auto timer = new QTimer(this);
  auto waited = std::make_shared<int>(0);
  QPointer<CockpitSession> target(card);
  QObject::connect(timer, &QTimer::timeout, this, [this, timer, waited, target, ending] {
    *waited += kReapPollMs;
    if (!target || parts_.registry.terminated()) {
      timer->deleteLater();
      return;
    }
    if (!allGone(ending) && *waited < kReapWaitMs) return;
    timer->deleteLater();
    timer->stop();
    target->start();
  });
  timer->start(kReapPollMs);
}

CockpitSession* CardRelaunch::relaunch(CockpitSession& session) {
  if (parts_.registry.terminated()) return nullptr;
  const QHash<QUuid, LiveSession>& resolved = parts_.live.resolved();
  const auto live = resolved.constFind(session.id());
  // Its own conversation while that has a transcript; a fork before its first turn forks its parent
  // again (WakeResume).
  const std::optional<QString> own = live != resolved.cend() ? std::optional<QString>(live->sessionId)
                                     : session.forkFromResume() ? std::nullopt
                                                                : session.resumeSessionId();
  const WakeResume chosen =
      session.program().isAgent()
          ? WakeResume::choose(own, session.forkParentSessionId(), [](const QString& id) { return ResumableSession::canResume(id); })
          : WakeResume{};
  const std::optional<QString> resume = chosen.resume;
  const qsizetype position = parts_.registry.sessions().indexOf(&session);

  CockpitSession::Creation creation;
  creation.cwd = session.cwd();
  creation.name = session.requestedName();
  creation.resumeSessionId = resume;
  creation.fork = chosen.fork;
  if (chosen.fork) creation.forkPoint = session.forkPoint();
  creation.vaultIds = session.vaultIds();
  creation.modelChoice = session.modelChoice();
  // The base URL the model was picked under: without it the choice could never turn inert.
  creation.modelChoiceBaseURL = session.modelChoiceBaseURL();
  creation.noteId = session.noteId();
  creation.ambrel = session.ambrel();
  creation.groupId = session.launchGroupId();
  creation.program = session.program();
  creation.parentSessionId = session.parentSessionId();

  if (parts_.settings.applyPrompt() == session.id()) parts_.settings.setApplyPrompt(std::nullopt);
  const bool wasFocused = parts_.layout.focused() == session.id();
  const qint32 oldPid = session.terminal() ? qint32(session.terminal()->processId()) : 0;

  auto* card = new CockpitSession(creation, &parts_.registry);
  moveStructure(session, *card);
  parts_.lifecycle.close(session);

  QList<CockpitSession*> cards = parts_.registry.sessions();
  cards.insert(position >= 0 ? std::min(position, cards.size()) : 0, card);
  parts_.registry.setSessions(cards);
  if (resume)
    startWhenReaped(card, {oldPid});
  else
    card->start();
  parts_.focus.setActiveTerminal(card->id());
  parts_.persistence.persist();
  if (wasFocused) parts_.layout.enterFullView(card->id());
  DebugLog::event(QStringLiteral("cockpit_relancou"), {{QStringLiteral("nome"), creation.name},
                                                        {QStringLiteral("retomou"), resume ? QStringLiteral("sim") : QStringLiteral("não")}});
  return card;
}

// Relaunch: a card replaced in place by a fresh one with the same settings, so that settings that
// take effect at start apply. The card's place in the structure passes to the new card: its drawer
// shells keep running under it, and its links point at it.
#include <QTimer>
#include <cerrno>
#include <csignal>
#include <memory>

#include "card/cockpit_session.h"
#include "cockpit/cockpit_store.h"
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

void CockpitStore::moveStructure(const CockpitSession& from, CockpitSession& to) {
  const QUuid oldId = from.id();
  const QUuid newId = to.id();
  for (CockpitSession* child : children(oldId)) child->setParentSessionId(newId);
  if (terminalDrawerOpen_.remove(oldId)) {
    terminalDrawerOpen_.insert(newId);
    Q_EMIT terminalDrawerOpenChanged();
  }
  if (const auto child = activeChildTerminal_.constFind(oldId); child != activeChildTerminal_.cend()) {
    const QUuid childId = *child;
    setActiveChildTerminal(oldId, std::nullopt);
    setActiveChildTerminal(newId, childId);
  }
  // A relaunched drawer shell stays its parent's chosen shell.
  if (from.parentSessionId() && activeChildTerminal_.value(*from.parentSessionId()) == oldId)
    setActiveChildTerminal(*from.parentSessionId(), newId);
  QHash<QUuid, QSet<QUuid>> links;
  for (auto it = links_.cbegin(); it != links_.cend(); ++it) {
    QSet<QUuid> targets = *it;
    if (targets.remove(oldId)) targets.insert(newId);
    links.insert(it.key() == oldId ? newId : it.key(), targets);
  }
  setLinks(links);
  // The finish notice's channels go with the card.
  if (const auto channels = notifyChannels_.constFind(oldId); channels != notifyChannels_.cend()) {
    const MegaphoneChannels carried = *channels;
    notifyChannels_.remove(oldId);
    notifyChannels_.insert(newId, carried);
    Q_EMIT notifyChannelsChanged();
  }
}

void CockpitStore::startWhenReaped(CockpitSession* card, const QList<qint32>& ending) {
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
    if (!target || terminated_) {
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

CockpitSession* CockpitStore::relaunch(CockpitSession& session) {
  if (terminated_) return nullptr;
  const auto live = resolved_.constFind(session.id());
  std::optional<QString> resume = live != resolved_.cend() ? std::optional<QString>(live->sessionId) : session.resumeSessionId();
  if (resume && (!session.program().isAgent() || !canResume(*resume))) resume.reset();
  const qsizetype position = sessions_.indexOf(&session);

  CockpitSession::Creation creation;
  creation.cwd = session.cwd();
  creation.name = session.requestedName();
  creation.resumeSessionId = resume;
  creation.vaultIds = session.vaultIds();
  creation.modelChoice = session.modelChoice();
  // The base URL the model was picked under: without it the choice could never turn inert.
  creation.modelChoiceBaseURL = session.modelChoiceBaseURL();
  creation.noteId = session.noteId();
  creation.ambrel = session.ambrel();
  creation.groupId = session.launchGroupId();
  creation.program = session.program();
  creation.parentSessionId = session.parentSessionId();

  if (applyPrompt_ == session.id()) setApplyPrompt(std::nullopt);
  const bool wasFocused = focused_ == session.id();
  const qint32 oldPid = session.terminal() ? qint32(session.terminal()->processId()) : 0;

  auto* card = new CockpitSession(creation, this);
  moveStructure(session, *card);
  close(session);

  QList<CockpitSession*> cards = sessions_;
  cards.insert(position >= 0 ? std::min(position, cards.size()) : 0, card);
  setSessions(cards);
  if (resume)
    startWhenReaped(card, {oldPid});
  else
    card->start();
  setActiveTerminal(card->id());
  persist();
  if (wasFocused) enterFullView(card->id());
  DebugLog::event(QStringLiteral("cockpit_relancou"), {{QStringLiteral("nome"), creation.name},
                                                        {QStringLiteral("retomou"), resume ? QStringLiteral("sim") : QStringLiteral("não")}});
  return card;
}

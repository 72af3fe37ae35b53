// Which cards can take a message: targets and destinations, broadcast, and the lists behind the
// send-to picker.
#include <algorithm>

#include "bridge/agent_targets.h"
#include "bridge/channel_client.h"
#include "card/cockpit_session.h"
#include "groups/work_group_store.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_typing.h"
#include "cockpit/live_matching.h"
#include "kit/toaster.h"
#include "kit/localization_manager.h"
#include "kit/process/process_table.h"
#include "vault/user_stores.h"

namespace {

constexpr double kAgentSubmitDelay = 0.6;

bool targetRunning(const CockpitSession& session) {
  return session.state().kind == CockpitSession::State::Kind::running;
}

// Whether `ancestor` started `pid`, directly or through a few processes between (a shell, a
// package runner): an agent starts its ferrule as a child.
bool descendsFrom(pid_t pid, pid_t ancestor) {
  constexpr int kMaxDepth = 8;
  for (int depth = 0; depth < kMaxDepth && pid > 1; ++depth) {
    const std::optional<ProcessTable::ProcessStat> stat = ProcessTable::read(pid);
    if (!stat) return false;
    if (stat->ppid == ancestor) return true;
    pid = stat->ppid;
  }
  return false;
}

// The live channel sessions whose ferrule runs under the agent of one of `members` (agent session
// ids), newest first. A channel session's record names no agent session, only its own process.
QList<ChannelSession> channelSessionsOf(const QSet<QString>& members, const QList<LiveSession>& live) {
  QList<pid_t> agents;
  for (const LiveSession& session : live)
    if (session.pid > 0 && members.contains(session.sessionId)) agents.append(session.pid);
  if (agents.isEmpty()) return {};
  QList<ChannelSession> found;
  for (const ChannelSession& channel : ChannelClient::channelSessions())
    if (std::any_of(agents.cbegin(), agents.cend(), [&](pid_t agent) { return descendsFrom(channel.pid, agent); }))
      found.append(channel);
  return found;
}

}  // namespace

CardTyping::CardTyping(CardRegistry& registry, LiveMatching& live, CardTitles& titles, QObject* parent)
    : QObject(parent), cards_(registry), live_(live), titles_(titles) {}

std::optional<AgentTarget> CardTyping::target(const QUuid& id) const {
  for (const CockpitSession* session : cards_.sessions()) {
    if (session->id() != id || !targetRunning(*session)) continue;
    return AgentTarget{session->id().toString(QUuid::WithoutBraces).toUpper(), titles_.presentedName(*session), session->cwd(),
                       AgentTarget::Route::cockpit(session->id()), session->startedAt()};
  }
  return std::nullopt;
}

QList<AgentTarget> CardTyping::resolve(const SendDestination& destination) const {
  QList<AgentTarget> targets;
  if (const QUuid* card = destination.sessionCard()) {
    if (auto found = target(*card)) targets.append(*found);
  } else if (const QString* groupId = destination.groupId()) {
    for (const WorkGroup& group : cards_.userStores().groups.groups()) {
      if (group.id != *groupId) continue;
      for (const CockpitSession* member : cockpitMembers(group))
        if (auto found = target(member->id())) targets.append(*found);
      // The members running outside the cockpit are reached through their channel sessions.
      targets.append(AgentTargets::build({}, channelSessionsOf(outsideMembers(group), live_.liveSessions())));
      break;
    }
  }
  return targets;
}

QList<CockpitSession*> CardTyping::cockpitMembers(const WorkGroup& group) const {
  const QSet<QString> members(group.sessionIds.cbegin(), group.sessionIds.cend());
  QList<CockpitSession*> cards;
  const QHash<QUuid, LiveSession>& resolved = live_.resolved();
  for (CockpitSession* session : cards_.sessions()) {
    if (!targetRunning(*session)) continue;
    const auto live = resolved.constFind(session->id());
    if (live != resolved.cend() && members.contains(live->sessionId)) cards.append(session);
  }
  return cards;
}

QSet<QString> CardTyping::outsideMembers(const WorkGroup& group) const {
  QSet<QString> members(group.sessionIds.cbegin(), group.sessionIds.cend());
  for (const LiveSession& live : live_.resolved()) members.remove(live.sessionId);
  return members;
}

QList<WorkGroup> CardTyping::sendableGroups() const {
  QList<WorkGroup> groups;
  for (const WorkGroup& group : cards_.userStores().groups.groups())
    if (!cockpitMembers(group).isEmpty() || !channelSessionsOf(outsideMembers(group), live_.liveSessions()).isEmpty())
      groups.append(group);
  return groups;
}

QList<CockpitSession*> CardTyping::broadcastableSessions() const {
  QList<CockpitSession*> cards;
  for (CockpitSession* session : cards_.sessions())
    if (targetRunning(*session) && !session->parentSessionId() && !session->isDeferred()) cards.append(session);
  return cards;
}

QList<CockpitSession*> CardTyping::shellTargets(const QSet<QUuid>& ids) const {
  QList<CockpitSession*> cards;
  for (CockpitSession* session : cards_.sessions())
    if (ids.contains(session->id()) && session->program().isShell()) cards.append(session);
  return cards;
}

CardTyping::BroadcastResult CardTyping::broadcast(const QString& text, const QSet<QUuid>& ids) {
  BroadcastResult result;
  for (const QUuid& id : ids) {
    CockpitSession* session = cards_.card(id);
    if (!session) continue;
    if (!targetRunning(*session) || !session->terminal()) {
      result.skipped.append(session->requestedName());
      continue;
    }
    if (session->program().isAgent()) {
      session->terminal()->typeUserText(text, kAgentSubmitDelay);
    } else {
      session->terminal()->typeDropped(text);
      session->terminal()->send(QByteArrayView("\r"));
    }
    ++result.sent;
  }
  return result;
}

void CardTyping::showBroadcastToast(const BroadcastResult& result) {
  // The toaster's message filter masks secrets before the text is queued.
  if (!result.skipped.isEmpty())
    Toaster::shared().show(localizedFormat(QStringLiteral("Cockpit Broadcast Partial"),
                                           {QString::number(result.sent), result.skipped.join(QStringLiteral(", "))}),
                           Toaster::Style::error);
  else
    // A broadcast that typed into no card (every selected card is gone) is told, not celebrated.
    Toaster::shared().show(localizedFormat(QStringLiteral("Cockpit Broadcast Sent"), {QString::number(result.sent)}),
                           result.sent > 0 ? Toaster::Style::success : Toaster::Style::info);
}

// WorkGroupStore's membership: explicit moves, claims by cards opened for a group, the periodic
// adoption of live sessions by folder, and the member rows.
#include <QHash>
#include <algorithm>

#include "groups/work_group_store.h"
#include "kit/debug_log.h"
#include "kit/text/iso_date.h"
#include "kit/paths.h"

namespace {

// The first live entry of each id (the order the caller gave), pointing into `live`.
QHash<QString, const LiveSession*> firstLiveById(const QList<LiveSession>& live) {
  QHash<QString, const LiveSession*> out;
  out.reserve(live.size());
  for (const LiveSession& s : live)
    if (!out.contains(s.sessionId)) out.insert(s.sessionId, &s);
  return out;
}

}  // namespace

std::optional<QString> WorkGroupStore::move(const QString& sessionId, const QString& cwd,
                                            const std::optional<QString>& name,
                                            const std::optional<QString>& groupId) {
  std::optional<QString> left;
  change([&] {
    const std::optional<WorkGroup> current = group(sessionId);
    if ((!current && !groupId) || (current && groupId && current->id == *groupId)) return false;
    std::optional<GroupMemberRecord> previous;
    if (current && current->roster) {
      const auto it = current->roster->find(sessionId);
      if (it != current->roster->end()) previous = it->second;
    }
    detach(sessionId, cwd);
    if (WorkGroup* target = groupId ? find(*groupId) : nullptr) {
      target->sessionIds.append(sessionId);
      if (!target->workspaces.contains(cwd)) target->workspaces.append(cwd);
      const QString label = name ? *name : previous ? previous->name : Paths::lastPathComponent(cwd);
      if (!target->roster) target->roster.emplace();
      (*target->roster)[sessionId] = GroupMemberRecord{cwd, label, IsoDate::wholeSeconds(clock_())};
    }
    if (current) left = current->name;
    return true;
  });
  return left;
}

bool WorkGroupStore::claim(const QString& sessionId, const QString& cwd, const QString& name,
                           const QString& groupId, const QSet<QString>& liveIds) {
  qsizetype prunedCount = -1;
  QString groupName;
  change([&] {
    WorkGroup* target = find(groupId);
    if (!target || group(sessionId)) return false;
    std::map<QString, GroupMemberRecord> roster = target->roster.value_or(std::map<QString, GroupMemberRecord>{});
    QStringList pruned;
    for (const auto& [key, record] : roster)
      if (record.cwd == cwd && key != sessionId && !liveIds.contains(key) && !heldFolder(key)) pruned.append(key);
    for (const QString& key : pruned) {
      roster.erase(key);
      target->sessionIds.removeAll(key);
    }
    target->sessionIds.append(sessionId);
    if (!target->workspaces.contains(cwd)) target->workspaces.append(cwd);
    roster[sessionId] = GroupMemberRecord{cwd, name, IsoDate::wholeSeconds(clock_())};
    target->roster = std::move(roster);
    groupName = target->name;
    prunedCount = pruned.size();
    return true;
  });
  if (prunedCount < 0) return false;
  DebugLog::event(QStringLiteral("grupo_reivindicado"), {{QStringLiteral("grupo"), groupName},
                                                         {QStringLiteral("sessao"), name},
                                                         {QStringLiteral("podados"), QString::number(prunedCount)}});
  return true;
}

bool WorkGroupStore::adoptInto(WorkGroup& group, const QList<LiveSession>& live,
                               const QHash<QString, const LiveSession*>& byId, QSet<QString>& claimed) {
  // The members still there: running, or held asleep by a card that will resume them.
  QStringList present;
  QSet<QString> presentFolders;
  for (const QString& id : group.sessionIds) {
    if (const LiveSession* live = byId.value(id)) {
      present.append(id);
      presentFolders.insert(live->cwd);
    } else if (const std::optional<QString> folder = heldFolder(id)) {
      present.append(id);
      presentFolders.insert(*folder);
    }
  }
  QStringList adopted;
  for (const QString& folder : group.workspaces) {
    if (presentFolders.contains(folder)) continue;
    QStringList candidates;
    for (const LiveSession& s : live)
      if (s.cwd == folder && !claimed.contains(s.sessionId) && !candidates.contains(s.sessionId) &&
          !(awaitingClaim_ && awaitingClaim_(s)))
        candidates.append(s.sessionId);
    if (candidates.size() != 1) continue;
    adopted.append(candidates.first());
    claimed.insert(candidates.first());
  }
  if (adopted.isEmpty()) return false;
  group.sessionIds = present + adopted;
  std::map<QString, GroupMemberRecord> roster = group.roster.value_or(std::map<QString, GroupMemberRecord>{});
  const QDateTime now = IsoDate::wholeSeconds(clock_());
  for (const QString& id : adopted) {
    const LiveSession& session = *byId.value(id);
    std::erase_if(roster, [&](const auto& entry) {
      return entry.second.cwd == session.cwd && !byId.contains(entry.first) && !heldFolder(entry.first);
    });
    roster[id] = GroupMemberRecord{session.cwd, sessionLabel(session), now};
  }
  group.roster = std::move(roster);
  return true;
}

bool WorkGroupStore::refreshRecords(WorkGroup& group, const QHash<QString, const LiveSession*>& firstById) {
  bool changed = false;
  const QDateTime now = clock_();
  for (const QString& id : group.sessionIds) {
    const auto session = firstById.constFind(id);
    if (session == firstById.constEnd()) continue;
    const LiveSession& live = **session;
    const QString label = sessionLabel(live);
    if (group.roster) {
      const auto it = group.roster->find(id);
      if (it != group.roster->end() && it->second.lastSeen.secsTo(now) <= kRecordRefreshSeconds &&
          it->second.name == label)
        continue;
    }
    if (!group.roster) group.roster.emplace();
    (*group.roster)[id] = GroupMemberRecord{live.cwd, label, IsoDate::wholeSeconds(now)};
    changed = true;
  }
  return changed;
}

void WorkGroupStore::adopt(const QList<LiveSession>& live) {
  // The live ids, each with its first entry.
  const QHash<QString, const LiveSession*> byId = firstLiveById(live);
  change([&] {
    QSet<QString> claimed;
    for (const WorkGroup& g : groups_)
      for (const QString& id : g.sessionIds)
        if (byId.contains(id)) claimed.insert(id);
    bool changed = false;
    for (WorkGroup& g : groups_) changed |= adoptInto(g, live, byId, claimed);
    for (WorkGroup& g : groups_) changed |= refreshRecords(g, byId);
    return changed;
  });
}

QList<GroupMemberInfo> WorkGroupStore::members(const WorkGroup& group, const QList<LiveSession>& live) {
  return members(group, firstLiveById(live));
}

QList<GroupMemberInfo> WorkGroupStore::members(const WorkGroup& group, const QHash<QString, const LiveSession*>& byId) {
  QList<GroupMemberInfo> running, absent;
  QSet<QString> runningIds;
  for (const QString& id : group.sessionIds) {
    const auto session = byId.constFind(id);
    if (session == byId.constEnd() || runningIds.contains(id)) continue;
    running.append(GroupMemberInfo{id, sessionLabel(**session), (*session)->cwd, true, std::nullopt});
    runningIds.insert(id);
  }
  if (group.roster)
    for (const auto& [key, record] : *group.roster)
      if (!runningIds.contains(key))
        absent.append(GroupMemberInfo{key, record.name, record.cwd, false, record.lastSeen});
  std::stable_sort(absent.begin(), absent.end(),
                   [](const GroupMemberInfo& a, const GroupMemberInfo& b) { return *a.lastSeen > *b.lastSeen; });
  return running + absent;
}

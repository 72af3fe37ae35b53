#include "groups/group_announcer.h"

#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSet>
#include <algorithm>

#include "groups/work_group_store.h"
#include "live/session_messenger.h"
#include "kit/bounded_file.h"
#include "kit/atomic_file_writer.h"
#include "kit/debug_log.h"
#include "kit/paths.h"

namespace {

const QString kHead = QStringLiteral(
    "[ambrel: your work group changed. Background info \u2014 no reply needed, and do not summarize this "
    "to your user unless it changes what you are doing.]\n");

QString membersSentence(const QStringList& peers, const QStringList& resting) {
  const QString others = resting.join(QStringLiteral(", "));
  if (peers.isEmpty())
    return resting.isEmpty() ? QStringLiteral("You are its only member right now.")
                             : QStringLiteral("The other members are not running right now: ") + others + u'.';
  const QString with = QStringLiteral("With you: ") + peers.join(QStringLiteral(", ")) + u'.';
  return resting.isEmpty() ? with : with + QStringLiteral(" Not running right now: ") + others + u'.';
}

QString hint(bool espacoVazio) {
  if (espacoVazio)
    return QStringLiteral(
        "The group's shared space is still empty (only templates), so there is nothing to read yet. When "
        "something gets agreed, record it with `group_note`; read it back with `group_context`.");
  return QStringLiteral(
      "Read what the group already agreed with `group_context`; record decisions with `group_note`. A work "
      "group spans repositories, so it reaches teammates the per-project memory cannot.");
}

QStringList missingFrom(const QStringList& names, const QStringList& others) {
  QStringList out;
  for (const QString& n : names)
    if (!others.contains(n)) out.append(n);
  return out;
}

std::optional<GroupAnnouncer::Known> knownFromJson(const QJsonValue& value) {
  if (!value.isObject()) return std::nullopt;
  const QJsonObject o = value.toObject();
  if (!o.value("groupName").isString() || !o.value("peers").isArray()) return std::nullopt;
  GroupAnnouncer::Known known;
  if (o.contains("groupId")) {
    if (!o.value("groupId").isString()) return std::nullopt;
    known.groupId = o.value("groupId").toString();
  }
  known.groupName = o.value("groupName").toString();
  for (const QJsonValue& peer : o.value("peers").toArray()) {
    if (!peer.isString()) return std::nullopt;
    known.peers.append(peer.toString());
  }
  // Absent in a memory written before the members not running were named.
  for (const QJsonValue& name : o.value("resting").toArray()) {
    if (!name.isString()) return std::nullopt;
    known.resting.append(name.toString());
  }
  return known;
}

// The first group that lists each session id.
QHash<QString, const WorkGroup*> firstGroupOf(const QList<WorkGroup>& groups) {
  QHash<QString, const WorkGroup*> out;
  for (const WorkGroup& g : groups)
    for (const QString& id : g.sessionIds)
      if (!out.contains(id)) out.insert(id, &g);
  return out;
}

const WorkGroup* groupById(const QList<WorkGroup>& groups, const QString& id) {
  for (const WorkGroup& g : groups)
    if (g.id == id) return &g;
  return nullptr;
}

}  // namespace

QStringList GroupAnnouncer::Known::members() const {
  QStringList all = peers + resting;
  std::sort(all.begin(), all.end());
  return all;
}

bool GroupAnnouncer::Known::sameSituation(const Known& other) const {
  return groupId == other.groupId && groupName == other.groupName && members() == other.members();
}

GroupAnnouncer::GroupAnnouncer(WorkGroupStore& store, QString file) : store_(store), file_(std::move(file)) {
  load();
}

QString GroupAnnouncer::defaultFile() { return Paths::stateFile(QStringLiteral("group-announced.json")); }

void GroupAnnouncer::load() {
  const std::optional<QByteArray> bytes = BoundedFile::readStoreSettingAside(file_, BoundedFile::kStoreFileLimit);
  if (!bytes) return;
  const QJsonDocument document = QJsonDocument::fromJson(*bytes);
  if (!document.isObject()) return;
  QMap<QString, Known> loaded;
  const QJsonObject o = document.object();
  for (auto it = o.begin(); it != o.end(); ++it) {
    auto known = knownFromJson(it.value());
    if (!known) return;
    loaded.insert(it.key(), std::move(*known));
  }
  known_ = std::move(loaded);
}

void GroupAnnouncer::save() {
  QJsonObject o;
  for (auto it = known_.cbegin(); it != known_.cend(); ++it) {
    QJsonObject entry{{"groupName", it->groupName}, {"peers", QJsonArray::fromStringList(it->peers)}};
    if (!it->resting.isEmpty()) entry.insert("resting", QJsonArray::fromStringList(it->resting));
    if (it->groupId) entry.insert("groupId", *it->groupId);
    o.insert(it.key(), entry);
  }
  if (AtomicFileWriter::write(file_, QJsonDocument(o).toJson(QJsonDocument::Compact)) && onSaved) onSaved();
}

std::optional<QString> GroupAnnouncer::mensagem(const Known& para, const std::optional<Known>& antes,
                                                bool espacoVazio) {
  if (!para.groupId) {
    if (!antes || !antes->groupId) return std::nullopt;
    return kHead + QStringLiteral("You are no longer in work group \"") + antes->groupName +
           QStringLiteral("\". Nothing else changed in your task \u2014 this only means the shared space of "
                          "that group is no longer yours to write to.");
  }
  if (antes && antes->groupId == para.groupId) {
    const QStringList joined = missingFrom(para.members(), antes->members());
    const QStringList left = missingFrom(antes->members(), para.members());
    if (joined.isEmpty() && left.isEmpty()) return std::nullopt;
    QString changes;
    if (!joined.isEmpty()) changes += QStringLiteral("joined: ") + joined.join(QStringLiteral(", "));
    if (!joined.isEmpty() && !left.isEmpty()) changes += QStringLiteral("; ");
    if (!left.isEmpty()) changes += QStringLiteral("left: ") + left.join(QStringLiteral(", "));
    return kHead + QStringLiteral("Work group \"") + para.groupName + QStringLiteral("\" \u2014 ") + changes +
           QStringLiteral(". ") + membersSentence(para.peers, para.resting);
  }
  QString text = kHead + QStringLiteral("You are in work group \"") + para.groupName + QStringLiteral("\".");
  if (antes && antes->groupId)
    text += QStringLiteral(" You were moved here from \"") + antes->groupName + QStringLiteral("\".");
  return text + u' ' + membersSentence(para.peers, para.resting) + u'\n' + hint(espacoVazio);
}

void GroupAnnouncer::commit(const LiveSession& session, const Known& current, const QList<WorkGroup>& groups) {
  const std::optional<Known> old = known_.contains(session.sessionId)
                                       ? std::optional<Known>(known_.value(session.sessionId))
                                       : std::nullopt;
  if (!old && !current.groupId) {
    known_.insert(session.sessionId, current);
    return;
  }
  // Whether the group holds only its templates, as it stood before this sync logged anything: the
  // joins logged just now are the app's own lines, not something the group agreed.
  const WorkGroup* joined = current.groupId ? groupById(groups, *current.groupId) : nullptr;
  bool espacoVazio = true;
  if (joined) {
    if (!pristineThisSync_.contains(joined->id)) pristineThisSync_.insert(joined->id, store_.isPristine(*joined));
    espacoVazio = pristineThisSync_.value(joined->id);
  }
  const QString name = sessionLabel(session);
  const bool changedGroup = !old || old->groupId != current.groupId;
  if (old && old->groupId && changedGroup)
    if (const WorkGroup* left = groupById(groups, *old->groupId))
      store_.recordEvent(name + QStringLiteral(" left the group"), *left);
  if (current.groupId && changedGroup && joined) {
    QString event = name + QStringLiteral(" joined the group");
    if (old && old->groupId) event += QStringLiteral(" (came from \u201C") + old->groupName + QStringLiteral("\u201D)");
    store_.recordEvent(event, *joined);
  }
  if (const auto text = mensagem(current, old, espacoVazio); text && session.isAddressable()) {
    SessionMessenger::send(*text, session, false);
    if (onMessage) onMessage(session, *text);
    DebugLog::event(QStringLiteral("grupo_anunciado"),
                    {{QStringLiteral("sessao"), session.name.value_or(session.sessionId)},
                     {QStringLiteral("grupo"), current.groupName}});
  }
  known_.insert(session.sessionId, current);
}

void GroupAnnouncer::sync(const QList<WorkGroup>& groups, const QList<LiveSession>& live, const QDateTime& now) {
  const QHash<QString, const LiveSession*> byId = entriesBySessionId(live);
  const QHash<QString, const WorkGroup*> groupOf = firstGroupOf(groups);
  QSet<QString> handled;
  handled.reserve(live.size());
  bool changed = false;
  pristineThisSync_.clear();
  for (const LiveSession& entry : live) {
    if (handled.contains(entry.sessionId)) continue;
    handled.insert(entry.sessionId);
    const LiveSession& session = **byId.constFind(entry.sessionId);
    Known current;
    if (const WorkGroup* group = groupOf.value(session.sessionId)) {
      current.groupId = group->id;
      current.groupName = group->name;
      for (const QString& id : group->sessionIds) {
        if (id == session.sessionId) continue;
        if (const LiveSession* peer = byId.value(id)) current.peers.append(sessionLabel(*peer));
      }
      for (const GroupMemberInfo& member : WorkGroupStore::members(*group, byId))
        if (!member.isLive && member.sessionId != session.sessionId)
          current.resting.append(member.name.isEmpty() ? member.sessionId : member.name);
      std::sort(current.peers.begin(), current.peers.end());
      std::sort(current.resting.begin(), current.resting.end());
    }
    const auto settled = known_.constFind(session.sessionId);
    if (settled != known_.cend() && settled->sameSituation(current)) {
      pendentes_.remove(session.sessionId);
      continue;
    }
    const auto pending = pendentes_.constFind(session.sessionId);
    if (pending == pendentes_.cend() || !pending->estado.sameSituation(current)) {
      pendentes_.insert(session.sessionId, Pending{current, now});
      continue;
    }
    if (pending->desde.msecsTo(now) < kSettleMs) continue;
    pendentes_.remove(session.sessionId);
    commit(session, current, groups);
    changed = true;
  }
  const qsizetype before = known_.size();
  // A member not running now (asleep in its card, or not woken yet after a relaunch) keeps what it
  // was told while its group exists, so that waking it tells it nothing it knows.
  known_.removeIf([&](const auto& entry) {
    if (handled.contains(entry.key())) return false;
    return !entry.value().groupId || !groupById(groups, *entry.value().groupId);
  });
  pendentes_.removeIf([&](const auto& entry) { return !handled.contains(entry.key()); });
  if (changed || known_.size() != before) save();
}

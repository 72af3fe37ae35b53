// The conflict heads-up to each participant, the work group's event line and the alert entry,
// each conflict at most once an hour.
#include <QStringList>
#include <algorithm>

#include "groups/conflict_detector.h"
#include "groups/outside_text.h"
#include "groups/work_group_store.h"
#include "kit/debug_log.h"
#include "kit/text/graphemes.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "live/session_messenger.h"

namespace {

const QString kHeadsUpHead = QStringLiteral(
    "[Heads-up from ambrel, not from your user: another live session is editing the same file as you.]\nFile: ");
const QString kHeadsUpTail = QStringLiteral(
    "\n\nNothing is blocked. Decide for yourself whether to coordinate \u2014 you can reach them with SendMessage, "
    "or use check_conflicts to see the full picture. If your change is narrow and unrelated to theirs, just "
    "continue.\n\nIf SendMessage rejects the bare name, call ListAgents first and copy the row exactly as printed "
    "\u2014 it may need a `name [ref]` form to disambiguate.");

// The short labels of the live participants, escaped and sorted.
QStringList liveLabels(const FileConflict& conflict, const QHash<QString, LiveSession>& byId) {
  QStringList names;
  for (auto it = conflict.participants.cbegin(); it != conflict.participants.cend(); ++it) {
    const auto session = byId.constFind(it.key());
    if (session != byId.cend()) names.append(OutsideText::escaped(ConflictDetector::shortLabel(*session)));
  }
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

QString ConflictDetector::shortLabel(const LiveSession& session) {
  if (session.name) return *session.name;
  const std::vector<qsizetype> bounds = Graphemes::boundaries(session.sessionId);
  const qsizetype characters = qsizetype(bounds.size()) - 1;
  return u'#' + (characters <= 8 ? session.sessionId : session.sessionId.left(bounds[8]));
}

QString ConflictDetector::conflictKey(const FileConflict& conflict) {
  QStringList ids = conflict.participants.keys();
  std::sort(ids.begin(), ids.end());
  return conflict.path + u'|' + ids.join(u',');
}

QList<FileConflict> ConflictDetector::takeUnannounced(const QDateTime& now) {
  const QDateTime cutoff = now.addSecs(-kRepeatSeconds);
  QList<FileConflict> fresh;
  for (const FileConflict& conflict : conflicts_) {
    const QString key = conflictKey(conflict);
    if (announced_.heldAfter(key, cutoff)) continue;
    announced_.insert(key, now);
    announced_.save();
    fresh.append(conflict);
  }
  return fresh;
}

void ConflictDetector::acknowledgeCurrentConflicts(const QDateTime& now) {
  for (const FileConflict& conflict : conflicts_) {
    announced_.insert(conflictKey(conflict), now);
    announced_.save();
  }
}

void ConflictDetector::announce(const QList<LiveSession>& live) {
  const QList<FileConflict> fresh = takeUnannounced(now());
  if (fresh.isEmpty()) return;
  const QHash<QString, LiveSession> byId = indexedBySessionId(live);
  for (const FileConflict& conflict : fresh) {
    registrarNoGrupo(conflict, byId);
    recordInAlertCenter(conflict, byId);
    for (auto it = conflict.participants.cbegin(); it != conflict.participants.cend(); ++it) {
      const auto target = byId.constFind(it.key());
      if (target == byId.cend() || !target->isAddressable()) continue;
      QStringList others;
      for (auto other = conflict.participants.cbegin(); other != conflict.participants.cend(); ++other) {
        const auto session = byId.constFind(other.key());
        if (other.key() != it.key() && session != byId.cend())
          others.append(OutsideText::escaped(shortLabel(*session)));
      }
      if (others.isEmpty()) continue;
      std::sort(others.begin(), others.end());
      const QString text = kHeadsUpHead + OutsideText::escaped(conflict.path) + QStringLiteral("\nAlso editing: ") +
                           others.join(QStringLiteral(", ")) + kHeadsUpTail;
      if (const auto failure = SessionMessenger::send(text, *target, false))
        DebugLog::event(QStringLiteral("conflict_heads_up_failed"),
                        {{QStringLiteral("sessao"), target->name.value_or(target->sessionId)},
                         {QStringLiteral("erro"), failure->text()}});
    }
  }
  DebugLog::event(QStringLiteral("conflicts_announced"), {{QStringLiteral("novos"), QString::number(fresh.size())}});
}

void ConflictDetector::registrarNoGrupo(const FileConflict& conflict, const QHash<QString, LiveSession>& byId) {
  if (!groups_) return;
  WorkGroupStore& store = *groups_;
  QSet<QString> groupIds;
  for (auto it = conflict.participants.cbegin(); it != conflict.participants.cend(); ++it)
    if (const auto group = store.group(it.key())) groupIds.insert(group->id);
  if (groupIds.size() != 1) return;
  const QString groupId = *groupIds.cbegin();
  const auto group = std::find_if(store.groups().cbegin(), store.groups().cend(),
                                  [&groupId](const WorkGroup& g) { return g.id == groupId; });
  if (group == store.groups().cend()) return;
  const QStringList names = liveLabels(conflict, byId);
  if (names.size() < 2) return;
  store.recordEvent(names.join(QStringLiteral(" and ")) + QStringLiteral(" touched the same part of `") +
                        OutsideText::escaped(Paths::lastPathComponent(conflict.path)) + u'`',
                    *group);
}

void ConflictDetector::recordInAlertCenter(const FileConflict& conflict, const QHash<QString, LiveSession>& byId) {
  const QStringList names = liveLabels(conflict, byId);
  if (names.size() < 2) return;
  if (!onFileConflictAlert) return;
  onFileConflictAlert(
      localizedFormat(QStringLiteral("Alert Center File Conflict"),
                      {names.join(QStringLiteral(", ")), OutsideText::escaped(Paths::lastPathComponent(conflict.path))}));
}

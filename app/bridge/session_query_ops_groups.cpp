// The group_context and group_note replies: the caller's (or a named session's) work group, its
// members, the index or a window of one document, and an agent's signed note into its own group.
#include <QJsonArray>

#include "bridge/session_query_ops.h"
#include "groups/group_doc.h"
#include "groups/safe_file.h"
#include "groups/work_group_store.h"
#include "kit/debug_log.h"
#include "kit/text/doc_search.h"
#include "kit/text/graphemes.h"

namespace {

const QString kNotInGroup = QStringLiteral(
    "This session is not in a work group. Groups are created by the user in the cockpit; there is nothing "
    "for you to do about it.");
const QString kIndexNote = QStringLiteral(
    "This is the INDEX. Call again with `doc` to read one — optionally with `find` to jump to a term, or "
    "`offset`/`limit` to page through. `shared` truth is written on purpose; for what others merely did, use "
    "session_activity.");
const QString kEventsReadOnly = QStringLiteral(
    "`events` is written by ambrel from observed facts and is read-only for agents. To record something you "
    "decided, use `decisions`.");
constexpr qsizetype kPreviewChars = 200;

}  // namespace

std::optional<SessionCard> SessionQueryOps::catalogCard(const QString& sessionId) const {
  for (const SessionCard& card : catalog_)
    if (card.sessionId == sessionId) return card;
  return std::nullopt;
}

QJsonObject SessionQueryOps::memberObject(const QString& sessionId, const std::optional<SessionCard>& caller) const {
  const std::optional<SessionCard> card = catalogCard(sessionId);
  QJsonObject member{{QLatin1String("name"), card ? card->displayName() : sessionId},
                     {QLatin1String("is_you"), caller && caller->sessionId == sessionId}};
  const auto live = std::find_if(live_.cbegin(), live_.cend(),
                                 [&](const LiveSession& s) { return s.sessionId == sessionId; });
  member.insert(QLatin1String("running"), live != live_.cend());
  if (live != live_.cend()) {
    member.insert(QLatin1String("workspace"), live->cwd);
    if (live->detail) member.insert(QLatin1String("detail"), *live->detail);
    if (live->needs) member.insert(QLatin1String("waiting_for"), *live->needs);
  }
  if (card && card->usage && card->usage->title) member.insert(QLatin1String("working_on"), *card->usage->title);
  return member;
}

QJsonObject SessionQueryOps::groupContextPayload(const std::optional<SessionCard>& caller,
                                                 const std::optional<QString>& name,
                                                 const std::optional<QString>& docKey, std::optional<qsizetype> offset,
                                                 std::optional<qsizetype> limit, const std::optional<QString>& find) {
  WorkGroupStore* store = workGroups();
  if (store) store->adopt(live_);
  std::optional<SessionCard> target;
  if (name) target = card(*name);
  if (!target) target = caller;
  const std::optional<WorkGroup> group = store && target ? store->group(target->sessionId) : std::nullopt;
  if (!group) return {{QLatin1String("in_group"), false}, {QLatin1String("note"), kNotInGroup}};

  QJsonArray members;
  for (const QString& sessionId : group->sessionIds) members.append(memberObject(sessionId, caller));
  QJsonObject reply{{QLatin1String("in_group"), true},
                    {QLatin1String("group"), group->name},
                    {QLatin1String("members"), members}};
  if (const std::optional<GroupDoc> doc = docKey ? GroupDocs::from(*docKey) : std::nullopt) {
    reply.insert(QLatin1String("doc"), GroupDocs::key(*doc));
    // Read whole, not through the store's bounded read, so a window reaches any part of it.
    const QString text = SafeFile::readText(store->documents().path(*doc, group->id)).value_or(QString());
    mergeWindow(reply, DocSearch::payload(DocSearch::slice(text, offset, limit, find, kWindowChars)));
    return reply;
  }
  QJsonArray index;
  for (GroupDoc doc : GroupDocs::all) {
    const QString shown = store->read(doc, *group);
    index.append(QJsonObject{{QLatin1String("doc"), GroupDocs::key(doc)},
                             {QLatin1String("chars"), Graphemes::count(shown)},
                             {QLatin1String("append_only"), GroupDocs::isAppendOnly(doc)},
                             {QLatin1String("preview"), firstCharacters(shown, kPreviewChars)}});
  }
  reply.insert(QLatin1String("index"), index);
  reply.insert(QLatin1String("note"), kIndexNote);
  return reply;
}

QJsonObject SessionQueryOps::groupNotePayload(const std::optional<SessionCard>& caller, const QJsonObject& obj) {
  WorkGroupStore* store = workGroups();
  const std::optional<WorkGroup> group = store && caller ? store->group(caller->sessionId) : std::nullopt;
  if (!group) return error(QStringLiteral("you are not in a work group; nothing to write to"));
  const QString text = textValue(obj.value(QLatin1String("text"))).value_or(QString()).trimmed();
  if (text.isEmpty()) return error(QStringLiteral("missing `text`"));
  const QString key = textValue(obj.value(QLatin1String("doc"))).value_or(QStringLiteral("decisions"));
  const std::optional<GroupDoc> doc = GroupDocs::from(key);
  if (!doc) {
    QStringList keys;
    for (GroupDoc each : GroupDocs::all)
      if (each != GroupDoc::events) keys << GroupDocs::key(each);
    return error(QStringLiteral("unknown doc; use one of: ") + keys.join(QStringLiteral(", ")));
  }
  if (*doc == GroupDoc::events) return error(kEventsReadOnly);
  const QString author = caller->displayName();
  // A note that did not reach the file is not reported as written.
  if (!store->write(*doc, *group, text, author))
    return error(QStringLiteral("could not write %1 of group %2").arg(GroupDocs::fileName(*doc), group->name));
  DebugLog::event(QStringLiteral("group_note"), {{QStringLiteral("grupo"), group->name},
                                                 {QStringLiteral("doc"), GroupDocs::key(*doc)},
                                                 {QStringLiteral("autor"), author}});
  const bool appended = GroupDocs::isAppendOnly(*doc);
  return {{QLatin1String("ok"), true},
          {QLatin1String("doc"), GroupDocs::key(*doc)},
          {QLatin1String("group"), group->name},
          {QLatin1String("note"), appended ? QStringLiteral("appended — earlier entries are kept")
                                           : QStringLiteral("replaced — this document holds the current state, not a log")}};
}

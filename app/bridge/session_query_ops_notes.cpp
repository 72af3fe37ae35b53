// The user_scratchpad reply: the notebooks the caller may see (its own card's and its group
// members'), as an index, one notebook's outline, one section, or a window of its text.
#include <QJsonArray>

#include "bridge/session_query_ops.h"
#include "groups/work_group_store.h"
#include "kit/text/doc_search.h"
#include "kit/text/iso_date.h"
#include "markdown/markdown_outline.h"
#include "notes/scratchpad_store.h"

namespace {

const QString kNotebookIndexNote = QStringLiteral(
    "This is the INDEX. Call again with `session` for the heading outline of one notebook, then `section` to "
    "read one section, or `find` to jump to a term.");
const QString kNoNotebooks = QStringLiteral(
    "No notebooks visible to you. The user has not written any notes for this session, and either you are not "
    "in a work group or no one in it has written any either. Nothing for you to do about it — the user opens "
    "the scratchpad from the card header in the cockpit.");
const QString kOutlineNote = QStringLiteral(
    "Call again with `section` to read one, or `find` to jump to a term. An empty outline means the user wrote "
    "without headings — use `find` or `offset`.");

QString trimBlanksOnly(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  const auto blank = [](QChar c) { return c == u' ' || c == u'\t'; };
  while (start < end && blank(text[start])) ++start;
  while (end > start && blank(text[end - 1])) --end;
  return text.mid(start, end - start);
}

QString headingPathText(const MarkdownHeading& heading) { return heading.path.join(QStringLiteral(" > ")); }

QJsonObject indexRow(const QString& name, bool isYou, bool live, qsizetype chars, const QStringList& headings,
                     const QDateTime& updatedAt) {
  QJsonObject row{{QLatin1String("session"), name},         {QLatin1String("is_you"), isYou},
                  {QLatin1String("live"), live},            {QLatin1String("chars"), chars},
                  {QLatin1String("updated_at"), IsoDate::format(updatedAt)}};
  if (!headings.isEmpty()) row.insert(QLatin1String("top_headings"), QJsonArray::fromStringList(headings));
  return row;
}

}  // namespace

QList<SessionQueryOps::VisibleNote> SessionQueryOps::visibleNotes(const std::optional<SessionCard>& caller) const {
  QList<VisibleNote> visible;
  // Without a proved caller no card is the caller's, so no notebook is shown as its own.
  if (!caller) return visible;
  const ScratchpadStore* store = notes();
  if (const auto own = callerCockpitSession(caller); own && own->noteId && store) {
    const auto& records = store->notes();
    if (const auto note = records.find(*own->noteId); note != records.end())
      visible.append({caller->displayName(), true, true, *own->noteId, note->second.chars, note->second.topHeadings,
                      note->second.updatedAt});
  }
  const WorkGroupStore* groups = workGroups();
  const std::optional<WorkGroup> group = groups ? groups->group(caller->sessionId) : std::nullopt;
  if (!group) return visible;
  const std::optional<ScratchpadIndex> index = groups->readNotesIndex(group->id);
  if (!index) return visible;
  for (const ScratchpadIndex::Entry& entry : index->notes)
    if (entry.sessionId != caller->sessionId)
      visible.append({entry.sessionName, false, entry.live, entry.noteId, entry.chars, entry.headings, entry.updatedAt});
  return visible;
}

QJsonObject SessionQueryOps::userScratchpadPayload(const std::optional<SessionCard>& caller, const QJsonObject& obj) {
  const QList<VisibleNote> notebooks = visibleNotes(caller);
  const QString session = trimBlanksOnly(textValue(obj.value(QLatin1String("session"))).value_or(QString()));
  if (session.isEmpty()) {
    QJsonArray rows;
    for (const VisibleNote& n : notebooks)
      rows.append(indexRow(n.name, n.isYou, n.live, n.chars, n.headings, n.updatedAt));
    return {{QLatin1String("notes"), rows}, {QLatin1String("note"), notebooks.isEmpty() ? kNoNotebooks : kNotebookIndexNote}};
  }
  const QString wanted = session.toLower();
  auto found = std::find_if(notebooks.cbegin(), notebooks.cend(),
                            [&](const VisibleNote& n) { return n.name.toLower() == wanted; });
  if (found == notebooks.cend())
    found = std::find_if(notebooks.cbegin(), notebooks.cend(),
                         [&](const VisibleNote& n) { return n.name.toLower().startsWith(wanted); });
  if (found == notebooks.cend()) {
    QStringList names;
    for (const VisibleNote& n : notebooks) names << n.name;
    QJsonObject reply = error(QStringLiteral("no notebook named `") + session + QStringLiteral("` is visible to you"));
    reply.insert(QLatin1String("visible"), QJsonArray::fromStringList(names));
    return reply;
  }
  return notebookPayload(*found, obj);
}

QJsonObject SessionQueryOps::notebookPayload(const VisibleNote& notebook, const QJsonObject& obj) const {
  // A long notebook is read and walked once per version of its file, not once per request.
  const std::shared_ptr<const ScratchpadText> prepared =
      notes() ? notes()->prepared(notebook.noteId) : std::make_shared<const ScratchpadText>(QString());
  const QString& text = prepared->text();
  QJsonObject reply{{QLatin1String("session"), notebook.name},
                    {QLatin1String("chars"), prepared->document.characters()},
                    {QLatin1String("is_you"), notebook.isYou}};
  const QString section = trimBlanksOnly(textValue(obj.value(QLatin1String("section"))).value_or(QString()));
  if (!section.isEmpty()) {
    if (const auto heading = MarkdownOutline::section(text, section)) {
      reply.insert(QLatin1String("section"), headingPathText(*heading));
      reply.insert(QLatin1String("offset"), heading->offset);
      reply.insert(QLatin1String("text"), firstCharacters(MarkdownOutline::body(*heading, text), kWindowChars));
    } else {
      QJsonArray titles;
      for (const MarkdownHeading& h : prepared->headings) titles.append(h.title);
      reply.insert(QLatin1String("found"), false);
      reply.insert(QLatin1String("available_sections"), titles);
    }
    return reply;
  }
  const QLatin1String findKey("find"), offsetKey("offset"), limitKey("limit");
  if (obj.contains(findKey) || obj.contains(offsetKey) || obj.contains(limitKey)) {
    const DocSearch::Outcome outcome =
        DocSearch::slice(prepared->document, integerValue(obj.value(offsetKey)), integerValue(obj.value(limitKey)),
                         textValue(obj.value(findKey)), kWindowChars);
    mergeWindow(reply, DocSearch::payload(outcome));
    if (const auto* hit = std::get_if<DocSearch::Window>(&outcome); hit && hit->matchOffset)
      if (const auto heading = MarkdownOutline::heading(*hit->matchOffset, prepared->headings))
        reply.insert(QLatin1String("heading"), headingPathText(*heading));
    return reply;
  }
  QJsonArray outline;
  for (const MarkdownHeading& h : prepared->headings)
    outline.append(QJsonObject{{QLatin1String("level"), h.level},
                               {QLatin1String("title"), h.title},
                               {QLatin1String("path"), headingPathText(h)},
                               {QLatin1String("offset"), h.offset},
                               {QLatin1String("chars"), h.rangeEnd - h.rangeStart}});
  reply.insert(QLatin1String("outline"), outline);
  reply.insert(QLatin1String("note"), kOutlineNote);
  return reply;
}

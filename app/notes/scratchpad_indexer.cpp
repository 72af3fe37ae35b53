#include "notes/scratchpad_indexer.h"

#include <QSet>
#include <algorithm>
#include <tuple>

namespace ScratchpadIndexer {
namespace {

// Entries in code-point order of their names, then of their note ids, after canonical
// composition; so case-sensitive: "B" before "a".
void sortEntries(std::vector<ScratchpadIndex::Entry>& entries) {
  struct Keyed {
    QList<uint> name;
    QList<uint> noteId;
    ScratchpadIndex::Entry entry;
  };
  std::vector<Keyed> keyed;
  keyed.reserve(entries.size());
  for (auto& e : entries)
    keyed.push_back({e.sessionName.normalized(QString::NormalizationForm_C).toUcs4(),
                     e.noteId.normalized(QString::NormalizationForm_C).toUcs4(), std::move(e)});
  std::stable_sort(keyed.begin(), keyed.end(), [](const Keyed& a, const Keyed& b) {
    return std::tie(a.name, a.noteId) < std::tie(b.name, b.noteId);
  });
  for (size_t i = 0; i < keyed.size(); ++i) entries[i] = std::move(keyed[i].entry);
}

QStringList membersOf(const Group& group) {
  QStringList members;
  QSet<QString> seen;
  for (const QStringList* list : {&group.sessionIds, &group.rosterKeys})
    for (const QString& id : *list)
      if (!seen.contains(id)) {
        seen.insert(id);
        members.append(id);
      }
  return members;
}

ScratchpadIndex::Entry liveEntry(const QString& member, const Binding& b) {
  return {b.noteId, member, b.sessionName, b.cwd, b.chars, b.updatedAt, b.headings, true};
}

}  // namespace

std::map<QString, ScratchpadIndex> index(const std::vector<Group>& groups, const std::vector<Binding>& bindings,
                                         const std::map<QString, ScratchpadIndex>& previous,
                                         const QDateTime& now) {
  QHash<QString, const Binding*> bySession;
  for (const Binding& b : bindings)
    if (!bySession.contains(b.sessionId)) bySession.insert(b.sessionId, &b);

  std::map<QString, ScratchpadIndex> out;
  for (const Group& group : groups) {
    const auto stored = previous.find(group.id);
    std::vector<ScratchpadIndex::Entry> entries;
    for (const QString& member : membersOf(group)) {
      if (const Binding* b = bySession.value(member)) {
        entries.push_back(liveEntry(member, *b));
        continue;
      }
      if (stored == previous.end()) continue;
      const auto& old = stored->second.notes;
      const auto carried = std::find_if(old.begin(), old.end(), [&](const auto& e) { return e.sessionId == member; });
      if (carried == old.end()) continue;
      ScratchpadIndex::Entry entry = *carried;
      entry.live = false;
      entries.push_back(entry);
    }
    if (entries.empty() && stored == previous.end()) continue;
    sortEntries(entries);
    out[group.id] = ScratchpadIndex{1, now, std::move(entries)};
  }
  return out;
}

}  // namespace ScratchpadIndexer

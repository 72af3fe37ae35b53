// Builds the notes index of every work group from its members and the cards' notes: a pure
// function, run at the end of each pass of the session-query server, whose results the work-group
// store writes only where they changed.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <map>
#include <vector>

#include "notes/scratchpad_index.h"

namespace ScratchpadIndexer {

// One card's note, made by the cockpit store for every card whose note the note store knows and
// that is matched to a running agent session.
struct Binding {
  QString sessionId;
  QString noteId;
  QString sessionName;
  QString cwd;
  qsizetype chars = 0;
  QDateTime updatedAt;
  QStringList headings;
  bool operator==(const Binding&) const = default;
};

// What the indexer reads of a work group.
struct Group {
  QString id;
  QStringList sessionIds;
  QStringList rosterKeys;  // the member session ids of the group's roster, if it has one
};

// The index of every group with at least one entry now, or with none but an index in
// `previous`: that one gets an empty list, so that a member who left is no longer served.
std::map<QString, ScratchpadIndex> index(const std::vector<Group>& groups, const std::vector<Binding>& bindings,
                                         const std::map<QString, ScratchpadIndex>& previous,
                                         const QDateTime& now);

}  // namespace ScratchpadIndexer

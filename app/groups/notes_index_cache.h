// The decoded notes indexes of the groups, each kept with the identity of the file state it was
// read from (device, inode, size, modification and change times). A read whose file still has
// that identity is answered from memory: the tick reads every group's index twice every few
// seconds, and they rarely change. A file changed within `racyWindowNs` of being looked at is
// not remembered, since a write in the same clock tick could leave every time unchanged.
// Main thread only, like the store that holds it.
#pragma once

#include <QHash>
#include <QSet>
#include <QString>
#include <optional>

#include "notes/scratchpad_index.h"

class NotesIndexCache {
 public:
  static constexpr qint64 racyWindowNs = 100'000'000;

  // The index at `path`; none when the file is missing, unreadable or does not decode.
  std::optional<ScratchpadIndex> read(const QString& path);
  // Forgets every path not in `paths`.
  void keepOnly(const QSet<QString>& paths);
  qsizetype size() const { return entries_.size(); }

 private:
  struct Identity {
    quint64 device = 0;
    quint64 inode = 0;
    qint64 size = 0;
    qint64 modifiedNs = 0;
    qint64 changedNs = 0;
    bool operator==(const Identity&) const = default;
  };
  struct Entry {
    Identity identity;
    std::optional<ScratchpadIndex> index;
  };

  QHash<QString, Entry> entries_;
};

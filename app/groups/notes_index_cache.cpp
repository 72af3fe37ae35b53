#include "groups/notes_index_cache.h"
#include "kit/bounded_file.h"

#include <QFile>
#include <sys/stat.h>
#include <time.h>

namespace {

qint64 nanosecondsOf(const timespec& t) { return qint64(t.tv_sec) * 1'000'000'000 + t.tv_nsec; }

qint64 wallClockNs() {
  timespec now {};
  clock_gettime(CLOCK_REALTIME, &now);
  return nanosecondsOf(now);
}

}  // namespace

std::optional<ScratchpadIndex> NotesIndexCache::read(const QString& path) {
  // The clock is read before the file is looked at, so a change after this call is stamped no
  // earlier than one clock tick before `lookedAt`.
  const qint64 lookedAt = wallClockNs();
  struct stat st {};
  if (::stat(QFile::encodeName(path).constData(), &st) != 0 || !S_ISREG(st.st_mode)) {
    entries_.remove(path);
    return std::nullopt;
  }
  const Identity identity{quint64(st.st_dev), quint64(st.st_ino), qint64(st.st_size), nanosecondsOf(st.st_mtim),
                          nanosecondsOf(st.st_ctim)};
  if (const auto it = entries_.constFind(path); it != entries_.constEnd() && it->identity == identity)
    return it->index;
  entries_.remove(path);
  const std::optional<QByteArray> bytes = BoundedFile::read(path, BoundedFile::kStoreFileLimit);
  if (!bytes) return std::nullopt;
  std::optional<ScratchpadIndex> index = ScratchpadIndex::decode(*bytes);
  // Read after the stat: if the file changed in between, its identity differs next time and it is
  // read again.
  if (identity.changedNs < lookedAt - racyWindowNs && identity.modifiedNs < lookedAt - racyWindowNs)
    entries_.insert(path, Entry{identity, index});
  return index;
}

void NotesIndexCache::keepOnly(const QSet<QString>& paths) {
  entries_.removeIf([&](const auto& entry) { return !paths.contains(entry.key()); });
}

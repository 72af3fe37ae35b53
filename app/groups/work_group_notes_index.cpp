// WorkGroupStore's notes indexes: <root>/<group id>/notes-index.json, derived data rebuilt on each
// tick and written only when its content changed.
#include <QFileInfo>

#include "groups/work_group_store.h"
#include "kit/atomic_file_writer.h"

namespace {

QString notesIndexPath(const QString& folder) { return folder + QStringLiteral("/notes-index.json"); }

}  // namespace

std::optional<ScratchpadIndex> WorkGroupStore::readNotesIndex(const QString& groupId) const {
  const QString folder = groupFolder(root_, groupId);
  if (folder.isEmpty()) return std::nullopt;
  return notesIndexes_.read(notesIndexPath(folder));
}

std::map<QString, ScratchpadIndex> WorkGroupStore::allNotesIndexes() const {
  std::map<QString, ScratchpadIndex> out;
  QSet<QString> paths;
  for (const WorkGroup& group : groups_) {
    const QString folder = groupFolder(root_, group.id);
    if (folder.isEmpty()) continue;
    const QString path = notesIndexPath(folder);
    paths.insert(path);
    if (auto index = notesIndexes_.read(path)) out.emplace(group.id, std::move(*index));
  }
  // Indexes of groups that are gone are not kept in memory.
  notesIndexes_.keepOnly(paths);
  return out;
}

bool WorkGroupStore::writeNotesIndex(const ScratchpadIndex& index, const QString& groupId) const {
  const QString folder = groupFolder(root_, groupId);
  if (folder.isEmpty() || index.sameContent(readNotesIndex(groupId))) return false;
  if (!QFileInfo(folder).isDir()) return false;
  AtomicFileWriter::Options options;
  options.createFolder = false;
  return AtomicFileWriter::write(notesIndexPath(folder), index.encoded(), options);
}

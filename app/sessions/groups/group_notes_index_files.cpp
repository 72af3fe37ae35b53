#include "sessions/groups/group_notes_index_files.h"

#include <QFile>
#include <QFileInfo>

#include "support/kit/atomic_file_writer.h"
#include "support/kit/paths.h"

namespace GroupNotesIndexFiles {

QString root() { return Paths::stateFile(QStringLiteral("groups")); }

bool isFolderName(const QString& groupId) {
  return !groupId.isEmpty() && groupId != u"." && groupId != u".." && !groupId.contains(u'/') &&
         !groupId.contains(QChar(u'\0'));
}

QString path(const QString& groupId) { return root() + u'/' + groupId + QStringLiteral("/notes-index.json"); }

std::optional<ScratchpadIndex> readNotesIndex(const QString& groupId) {
  if (!isFolderName(groupId)) return std::nullopt;
  QFile file(path(groupId));
  if (!file.open(QIODevice::ReadOnly)) return std::nullopt;
  return ScratchpadIndex::decode(file.readAll());
}

std::map<QString, ScratchpadIndex> allNotesIndexes(const QStringList& groupIds) {
  std::map<QString, ScratchpadIndex> out;
  for (const QString& id : groupIds)
    if (auto index = readNotesIndex(id)) out.emplace(id, std::move(*index));
  return out;
}

bool writeNotesIndex(const ScratchpadIndex& index, const QString& groupId) {
  if (!isFolderName(groupId)) return false;
  if (index.sameContent(readNotesIndex(groupId))) return false;
  if (!QFileInfo(root() + u'/' + groupId).isDir()) return false;
  AtomicFileWriter::Options options;
  options.createFolder = false;
  return AtomicFileWriter::write(path(groupId), index.encoded(), options);
}

}  // namespace GroupNotesIndexFiles

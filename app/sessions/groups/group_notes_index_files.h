// The notes-index files of the work groups, ~/.ambrel/groups/<group id>/notes-index.json: read
// back as the previous indexes of a pass, and written only where the content changed, so that an
// unchanged index never touches the disk. Until the work-group store exists this is its notes-index
// I/O on its own, over plain group ids.
#pragma once

#include <QString>
#include <QStringList>
#include <map>
#include <optional>

#include "sessions/notes/scratchpad_index.h"

namespace GroupNotesIndexFiles {

// ~/.ambrel/groups
QString root();
// A group id that can name a folder: not empty, ".", ".." and holding no "/" or NUL.
bool isFolderName(const QString& groupId);
QString path(const QString& groupId);

// The stored index, or none when the file is missing or does not decode.
std::optional<ScratchpadIndex> readNotesIndex(const QString& groupId);
// The stored index of each of these groups that has one.
std::map<QString, ScratchpadIndex> allNotesIndexes(const QStringList& groupIds);
// Writes the index atomically when it differs from the stored one (the index's own time aside)
// and the group's folder exists; a missing folder is not made. True when the file was written.
bool writeNotesIndex(const ScratchpadIndex& index, const QString& groupId);

}  // namespace GroupNotesIndexFiles

// Where the texts an agent inserted now stand in a file: the line span of each one's first
// occurrence. Pure; safe from any thread.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <vector>

#include "groups/edit_region.h"

namespace EditRegions {

// Texts shorter than this many characters once trimmed are too common to place.
inline constexpr int kMinCharacters = 8;

// One region per text, in order: unknown for an empty content, a short text or one not found.
QList<EditRegion> locate(const QStringList& inserted, const QString& content);

// The UTF-16 offsets of the text's line feeds, ascending; one after a carriage return is no break.
std::vector<qsizetype> quebrasDeLinha(const QString& text);

}  // namespace EditRegions

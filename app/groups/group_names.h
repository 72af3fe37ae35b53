// Proposed names for a new team: a free name of a fixed pool of sky words, else the first free
// numbered form ("Órion 2", every name with 2 before any with 3, through 99), else "Time".
// Names compare exactly.
#pragma once

#include <QSet>
#include <QString>
#include <QStringList>

namespace GroupNames {

// The 50 names, in the order the numbered forms follow.
const QStringList& pool();
QString suggest(const QSet<QString>& taken);

}  // namespace GroupNames

// Reads `git ls-files -u -z`: each NUL-ended record is "mode object stage", a TAB, then the path.
#pragma once

#include <QByteArray>
#include <QSet>
#include <QString>

namespace GitUnmergedParser {

// The paths named, each once however many stages it has; records without a TAB add nothing.
QSet<QString> paths(const QByteArray& lsFilesOutput);

}  // namespace GitUnmergedParser

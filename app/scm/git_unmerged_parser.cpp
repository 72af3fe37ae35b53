#include "scm/git_unmerged_parser.h"

#include "kit/text/native_name.h"

namespace GitUnmergedParser {

QSet<QString> paths(const QByteArray& lsFilesOutput) {
  QSet<QString> found;
  qsizetype at = 0;
  while (at < lsFilesOutput.size()) {
    const qsizetype end = lsFilesOutput.indexOf('\0', at);
    if (end < 0) break;
    const QByteArrayView record(lsFilesOutput.constData() + at, end - at);
    at = end + 1;
    const qsizetype tab = record.indexOf('\t');
    if (tab <= 0 || tab + 1 >= record.size()) continue;
    found.insert(NativeName::decode(record.sliced(tab + 1).toByteArray()));
  }
  return found;
}

}  // namespace GitUnmergedParser

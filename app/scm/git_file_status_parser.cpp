#include "scm/git_file_status_parser.h"

#include "kit/text/native_name.h"
#include "kit/paths.h"

namespace GitFileStatusParser {

namespace {

bool namesOriginal(char code) { return code == 'R' || code == 'C'; }

// An absolute path under the root becomes relative to it; anything else stays as written.
QString relativeToRoot(const QString& path, const std::optional<QString>& root) {
  if (!root || !path.startsWith(QLatin1Char('/'))) return path;
  const auto inside = Paths::relativeInside(Paths::canonical(path), Paths::canonical(*root));
  return inside && !inside->isEmpty() ? *inside : path;
}

}  // namespace

QList<GitFileStatus> parse(const QByteArray& output, const std::optional<QString>& worktreeRoot) {
  QList<GitFileStatus> records;
  qsizetype at = 0;
  while (at < output.size()) {
    const qsizetype end = output.indexOf('\0', at);
    if (end < 0) break;  // no terminating NUL: a cut-off record
    const QByteArrayView record(output.constData() + at, end - at);
    at = end + 1;
    if (record.size() < 3 || record[2] != ' ') continue;
    const char x = record[0];
    const char y = record[1];
    QString original;
    if (namesOriginal(x) || namesOriginal(y)) {
      const qsizetype originalEnd = output.indexOf('\0', at);
      if (originalEnd < 0) break;  // the original path's field is missing
      original = relativeToRoot(NativeName::decode(output.mid(at, originalEnd - at)), worktreeRoot);
      at = originalEnd + 1;
    }
    const QString path = NativeName::decode(record.sliced(3).toByteArray());
    records.append(GitFileStatus{relativeToRoot(path, worktreeRoot), QLatin1Char(x), QLatin1Char(y), original});
  }
  return records;
}

GitStatusMap map(QList<GitFileStatus> statuses) { return GitStatusMap(std::move(statuses)); }

}  // namespace GitFileStatusParser

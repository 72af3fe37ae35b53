// Any text another program drops on the navigator: the parse must not crash, and every payload it
// accepts must come back from its own text form. A worktree's text carries its path resolved, so
// a path comes back unchanged when it is absolute, clean and names nothing on disk; any other
// path comes back resolved, and resolving it again changes nothing.
#include <QDir>
#include <QFileInfo>
#include <QString>
#include <cstdint>
#include <cstdlib>

#include "navigation/navigator_drag_payload.h"

namespace {

bool namesNothingOnDisk(const QString& path) {
  if (!path.startsWith(QLatin1Char('/')) || QDir::cleanPath(path) != path || path == QLatin1String("/")) return false;
  const QString first = path.section(QLatin1Char('/'), 0, 1);
  return !QFileInfo::exists(first);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto payload = NavigatorDragPayload::fromRaw(text);
  if (!payload) return 0;
  const QString raw = payload->raw();
  const auto again = NavigatorDragPayload::fromRaw(raw);
  if (!again) std::abort();
  if (const auto* worktree = payload->asWorktree()) {
    if (namesNothingOnDisk(worktree->path) && *again != *payload) std::abort();
    if (again->raw() != raw) std::abort();
  } else if (*again != *payload) {
    std::abort();
  }
  return 0;
}

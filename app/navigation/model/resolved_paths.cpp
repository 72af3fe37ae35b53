#include "navigation/model/resolved_paths.h"

#include "kit/paths.h"

QString ResolvedPaths::of(const QString& path) {
  auto found = resolved_.constFind(path);
  if (found == resolved_.constEnd()) found = resolved_.insert(path, Paths::canonical(path));
  return *found;
}

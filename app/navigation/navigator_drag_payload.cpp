#include "navigation/navigator_drag_payload.h"

#include <QStringList>

#include "card/card_drag_payload.h"
#include "kit/paths.h"

namespace {

const QString kSessionPrefix = QStringLiteral("navsess:");
const QString kWorktreePrefix = QStringLiteral("navwt:");
const QString kProjectPrefix = QStringLiteral("navproj:");

// At most two parts, split at the first "|" that ends a non-empty part; empty parts left out, so
// a path that itself holds "|" stays whole in the second part.
QStringList worktreeParts(const QString& rest) {
  QStringList parts;
  qsizetype start = 0;
  while (start < rest.size()) {
    const qsizetype bar = rest.indexOf(QLatin1Char('|'), start);
    if (bar < 0) {
      parts.append(rest.mid(start));
      break;
    }
    if (bar > start) {
      parts.append(rest.mid(start, bar - start));
      if (bar + 1 < rest.size()) parts.append(rest.mid(bar + 1));
      break;
    }
    start = bar + 1;
  }
  return parts;
}

}  // namespace

std::optional<NavigatorDragPayload> NavigatorDragPayload::fromRaw(const QString& raw) {
  if (raw.startsWith(kSessionPrefix)) {
    // The kit's strict card-id check: "<kind>:<36-character UUID>", nothing else.
    const auto parsed = CardDragPayload::parse(raw);
    if (!parsed) return std::nullopt;
    return session(parsed->id);
  }
  if (raw.startsWith(kProjectPrefix)) {
    const QString id = raw.mid(kProjectPrefix.size());
    if (id.isEmpty()) return std::nullopt;
    return project(id);
  }
  if (raw.startsWith(kWorktreePrefix)) {
    const QStringList parts = worktreeParts(raw.mid(kWorktreePrefix.size()));
    // No path on this system holds a NUL; one that does cannot name a worktree.
    if (parts.size() != 2 || parts[1].contains(QChar(u'\0'))) return std::nullopt;
    return worktree(parts[0], parts[1]);
  }
  return std::nullopt;
}

QString NavigatorDragPayload::raw() const {
  if (const auto* s = asSession()) return kSessionPrefix + s->id.toString(QUuid::WithoutBraces).toUpper();
  if (const auto* w = asWorktree()) return kWorktreePrefix + w->projectId + QLatin1Char('|') + Paths::canonical(w->path);
  return kProjectPrefix + asProject()->id;
}

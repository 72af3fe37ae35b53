// The replies of the session-query ops that read the session catalog: list, activity, cost, files
// and conflicts, and the finding of the calling and the named session. One instance serves one
// request, over the full catalog of the server's caches.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <optional>
#include <sys/types.h>

#include "bridge/session_query_neighbours.h"
#include "catalog/session_card.h"
#include "groups/file_conflict.h"

struct SessionQueryRequest;

class SessionQueryOps {
 public:
  static constexpr int kListLimit = 40;
  static constexpr int kSliceLimit = 6;
  static constexpr int kFileLimit = 25;
  static constexpr int kConflictLimit = 25;
  static constexpr int kLastMessageChars = 1200;
  static constexpr qint64 kActivityTailBytes = 1'048'576;

  // `catalog` is the full catalog (no filter, no search, hidden shown, nothing auto-hidden) over
  // `live` and the summaries.
  SessionQueryOps(const QList<LiveSession>& live, const QList<SessionCard>& catalog,
                  const SessionQueryNeighbours& neighbours);

  const QList<SessionCard>& catalog() const { return catalog_; }
  // The card whose addressable live name, display name, title or id prefix is `name`, in that
  // order of passes.
  std::optional<SessionCard> card(const QString& named);
  // The live session the request's proved "caller_pid" names exactly, as its catalog card.
  std::optional<SessionCard> caller(const SessionQueryRequest& request, pid_t peerPid);

  QJsonArray listPayload();
  QJsonObject activityPayload(const QString& name);
  QJsonObject costPayload(const QString& name);
  QJsonObject filesPayload(const QString& name);
  QJsonObject conflictsPayload(const std::optional<QString>& name);

  // round(cacheRead / (tokens - output) * 100) / 100, halves away from zero; 0 without input.
  static double cacheHitRate(const SessionSummary& summary);
  static QJsonObject error(const QString& text);

 private:
  QJsonObject listRow(const SessionCard& card, const QSet<QString>& cockpitIds) const;
  QJsonArray conflictRows(const QList<FileConflict>& conflicts);

  const QList<LiveSession>& live_;
  const QList<SessionCard>& catalog_;
  const SessionQueryNeighbours& neighbours_;
};

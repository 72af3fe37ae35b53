// Answers one session-query request: decodes the bytes, dispatches the op by the table of
// thirteen and returns the reply line (one compact JSON object and a line feed). Holds the server's two caches,
// which each pass replaces whole. Main thread only.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <sys/types.h>

#include "bridge/session_query_neighbours.h"
#include "catalog/session_card.h"
#include "catalog/session_summary.h"
#include "live/live_session.h"

class QObject;
struct SessionQueryRequest;

class SessionQueryHandler {
 public:
  explicit SessionQueryHandler(SessionQueryNeighbours neighbours);
  ~SessionQueryHandler();

  // `peerPid` is the client's pid as its socket's credentials give it.
  QByteArray handle(const QByteArray& bytes, pid_t peerPid) const;

  const QList<LiveSession>& cachedLive() const { return cachedLive_; }
  const QList<SessionSummary>& cachedSummaries() const { return cachedSummaries_; }
  void setCachedLive(QList<LiveSession> live);
  void setCachedSummaries(QList<SessionSummary> summaries);
  // The full catalog over the caches and the preferences, built on first use after either changed.
  const QList<SessionCard>& catalog() const;
  const SessionQueryNeighbours& neighbours() const { return neighbours_; }

  // The dispatch table's ops, in its order.
  static QStringList ops();
  static QByteArray replyLine(const QJsonObject& reply);
  static QByteArray malformedReply();

  static inline const QString kMalformed =
      QStringLiteral("malformed request: expected a JSON object with an `op` field");
  static inline const QString kMissingName = QStringLiteral("missing `name`");

 private:
  QJsonObject dispatch(const SessionQueryRequest& request, pid_t peerPid) const;

  SessionQueryNeighbours neighbours_;
  QList<LiveSession> cachedLive_;
  QList<SessionSummary> cachedSummaries_;
  mutable std::optional<QList<SessionCard>> catalog_;
  std::unique_ptr<QObject> prefsWatch_;  // forgets the catalog when the preferences change
};

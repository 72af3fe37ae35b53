// The replies of the session-query ops: list, activity, cost, files and conflicts over the session
// catalog; the work group's documents and the user's notebooks; the caller's drawer terminals; the
// advisory leases; and the finding of the calling and the named session. One instance serves one
// request, over the full catalog of the server's caches.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QDateTime>
#include <QList>
#include <QSet>
#include <QStringList>
#include <QString>
#include <optional>
#include <sys/types.h>

#include "bridge/cockpit_card_facts.h"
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

  // session_query_ops_groups.cpp
  QJsonObject groupContextPayload(const std::optional<SessionCard>& caller, const std::optional<QString>& name,
                                  const std::optional<QString>& docKey, std::optional<qsizetype> offset,
                                  std::optional<qsizetype> limit, const std::optional<QString>& find);
  QJsonObject groupNotePayload(const std::optional<SessionCard>& caller, const QJsonObject& obj);
  // session_query_ops_notes.cpp
  QJsonObject userScratchpadPayload(const std::optional<SessionCard>& caller, const QJsonObject& obj);
  // session_query_ops_terminals.cpp
  QJsonObject terminalReadPayload(const std::optional<SessionCard>& caller, const QJsonObject& obj);
  QJsonObject terminalWritePayload(const std::optional<SessionCard>& caller, const QJsonObject& obj);
  // session_query_ops_leases.cpp; any op but "lease_release" and "lease_status" acquires.
  QJsonObject leasePayload(const QString& op, const std::optional<SessionCard>& caller, const QJsonObject& obj);

  // round(cacheRead / (tokens - output) * 100) / 100, halves away from zero; 0 without input.
  static double cacheHitRate(const SessionSummary& summary);
  static QJsonObject error(const QString& text);
  // The first `count` user-perceived characters of `text`.
  static QString firstCharacters(const QString& text, qsizetype count);
  // A number's integer value (a fraction cut off, saturating) or true/false as 1/0; nothing for
  // other types.
  static std::optional<qsizetype> integerValue(const QJsonValue& value);
  static std::optional<QString> textValue(const QJsonValue& value);
  // Adds a window's fields to a reply; on a repeated key the reply's own value stays.
  static void mergeWindow(QJsonObject& reply, const QJsonObject& window);
  static constexpr qsizetype kWindowChars = 8000;

 private:
  QJsonObject listRow(const SessionCard& card, const QSet<QString>& cockpitIds) const;
  QJsonArray conflictRows(const QList<FileConflict>& conflicts);

  struct VisibleNote {
    QString name;
    bool isYou = false;
    bool live = false;
    QString noteId;
    qsizetype chars = 0;
    QStringList headings;
    QDateTime updatedAt;
  };
  std::optional<SessionCard> catalogCard(const QString& sessionId) const;
  QJsonObject memberObject(const QString& sessionId, const std::optional<SessionCard>& caller) const;
  QList<VisibleNote> visibleNotes(const std::optional<SessionCard>& caller) const;
  QJsonObject notebookPayload(const VisibleNote& notebook, const QJsonObject& obj) const;
  QList<CockpitCardFacts> cockpitCards() const;
  std::optional<CockpitCardFacts> callerCockpitSession(const std::optional<SessionCard>& caller) const;
  QList<CockpitCardFacts> ownTerminals(const std::optional<CockpitCardFacts>& card) const;
  int otherTerminalCount(const CockpitCardFacts& card) const;
  QJsonObject noTerminalOfYourOwn(const std::optional<CockpitCardFacts>& card) const;
  QJsonObject terminalRow(const CockpitCardFacts& terminal, int lines) const;
  QSet<QString> liveIds() const;
  WorkGroupStore* workGroups() const { return neighbours_.workGroups ? neighbours_.workGroups() : nullptr; }
  LeaseStore* leases() const { return neighbours_.leases ? neighbours_.leases() : nullptr; }
  const ScratchpadStore* notes() const { return neighbours_.notes ? neighbours_.notes() : nullptr; }

  const QList<LiveSession>& live_;
  const QList<SessionCard>& catalog_;
  const SessionQueryNeighbours& neighbours_;
};

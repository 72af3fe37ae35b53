// One agent session as the catalog sees it: its running process, its transcript accounting, the
// user's alias and favourite mark, and its latest known message. Every view and query that names
// a session names it by `displayName`. The derived values are computed at every read, except
// whether the messaging socket exists: SessionCatalog::build looks at the disk once per build and
// stores the answer in `reachable`, so that views reading it at every repaint touch no file.
#pragma once

#include <QDateTime>
#include <QString>
#include <optional>

#include "catalog/session_summary.h"
#include "catalog/transcript_message.h"
#include "live/live_session.h"

struct SessionCard {
  // Every member has a default so that a card can be made from its first members only.
  QString sessionId{};
  std::optional<LiveSession> live{};
  std::optional<SessionSummary> usage{};
  std::optional<QString> alias{};
  bool isFavorite = false;
  std::optional<TranscriptMessage> lastMessage{};
  // Whether the live session's messaging socket existed when the card was built; none: asked of
  // the disk at each read (cards made outside the catalog).
  std::optional<bool> reachable{};

  const QString& id() const { return sessionId; }

  // The summary's folder when there is a summary (even an empty one), else the live folder.
  QString cwd() const;
  // Alias, live name, the name its agent last ran under (its card's), title, slug, the folder's
  // name (the first non-empty), else "#" and the id's first 8 characters.
  QString displayName() const;
  // The title when it is not empty and differs from the display name.
  std::optional<QString> subtitle() const;
  // A live session whose messaging socket file exists (when built, or now when not built).
  bool isAddressable() const;
  // The live name by which other sessions message this one, while it is addressable.
  std::optional<QString> address() const;
  // The summary's label when not empty, else the last component of the live folder.
  QString projectLabel() const;
  // The latest of the summary's last turn, the last message and the live start; else the distant past.
  QDateTime lastActivity() const;
  // The present names and folders, space-joined and lower-cased, for the catalog's search.
  QString searchHaystack() const;

  // Earlier than every moment a card can carry.
  static QDateTime distantPast();

  bool operator==(const SessionCard&) const = default;
};

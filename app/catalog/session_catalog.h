// Merges the live sessions, the usage summaries, the user's preferences and the latest messages
// into session cards by session id, then filters, hides, searches and sorts them newest first.
// Reads only: nothing is written, not even the preferences.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <optional>

#include "catalog/session_card.h"
#include "catalog/session_filter.h"

class SessionPrefs;

namespace SessionCatalog {

struct Result {
  QList<SessionCard> cards;
  int hiddenCount = 0;   // hidden cards of the chosen filter and project, shown or not
  QStringList projects;  // project labels of the filtered cards, largest cost first
};

struct Query {
  SessionFilter filter = SessionFilter::all;
  QString text;                    // trimmed and lower-cased; empty: no search
  std::optional<QString> project;  // none: every project
  QDateTime autoHideBefore = SessionCard::distantPast();
  bool showHidden = true;
};

Result build(const QList<LiveSession>& live, const QList<SessionSummary>& summaries, const SessionPrefs& prefs,
             const Query& query, const QHash<QString, TranscriptMessage>& lastMessages = {});

// Every card: filter "all", no search, no project, hidden shown, nothing auto-hidden, no messages.
QList<SessionCard> full(const QList<LiveSession>& live, const QList<SessionSummary>& summaries,
                        const SessionPrefs& prefs);

}  // namespace SessionCatalog

// Cache bars: folding prompt-cache windows read from transcripts into the cards, at the end of a
// turn and after a restore (the probes between turns fold theirs through applyCacheWindow), and the
// bar-state diagnostics of each tick.
//
// Main thread only. Transcripts are read off the main thread; a window is folded back here while
// this part lives. `cacheBarState` notifies only when it changes.
#pragma once

#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include "catalog/cc_transcript_reader.h"
#include "cockpit/cockpit_clock.h"
#include "live/live_session.h"

class CardRegistry;
class CockpitSession;
class LiveMatching;
struct CacheWindow;

class CacheBars : public QObject {
  Q_OBJECT
 public:
  // Keep-warm pings that missed the cache, in a row, after which a card gets no more.
  static constexpr int kBottleStrikeLimit = 2;

  CacheBars(CardRegistry& registry, LiveMatching& live, CCTranscriptReader& reader, const CockpitClock& clock,
            QObject* parent = nullptr);

  const QHash<QUuid, QString>& cacheBarState() const { return cacheBarState_; }
  // Folds `window` into the card resolved to the session.
  void armCacheBar(const QString& sessionId, const CacheWindow& window);
  // The end of a turn: reads the transcript's latest fresh window off the main thread (a window
  // without tokens when none) and arms the session's card with it.
  void armCacheBarFromTranscript(const QString& sessionId, const QString& transcriptPath);
  // The one rule that folds a window into a card's bar; it also judges a keep-warm ping in flight.
  void applyCacheWindow(const CacheWindow& window, CockpitSession& card);
  // The restored agent cards' bars, read from their transcripts.
  void armRestoredCacheBars();
  void noteCacheBarState(const QHash<QUuid, LiveSession>& resolved);

 Q_SIGNALS:
  void cacheBarStateChanged();

 private:
  void applyRestoredCacheBars(const QList<CCTranscriptReader::RestoredBar>& bars);

  CardRegistry& cards_;
  LiveMatching& live_;
  CCTranscriptReader& reader_;
  const CockpitClock& clock_;
  QHash<QUuid, QString> cacheBarState_;
};

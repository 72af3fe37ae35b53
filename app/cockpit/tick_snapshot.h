// What one tick of the cockpit store reads off the main thread: the live agent sessions of the
// machine and, for the given processes only, whether their session has a transcript on disk.
// Blocking; runs on a worker thread (the registry is stateless and the transcript path cache is
// thread-safe).
#pragma once

#include <QList>
#include <QSet>
#include <QString>

#include "live/live_session.h"
#include "live/session_registry.h"

struct TickSnapshot {
  QList<LiveSession> live;           // newest start first
  QSet<QString> withTranscript;      // session ids, of the asked processes, whose transcript exists
  qint64 tookNs = 0;

  // `transcriptPids`: processes of cards not yet known to have a transcript. Looking up only those
  // keeps a fresh agent, which has no transcript until its first prompt, from costing a listing of
  // every project folder for every other card on every tick.
  static TickSnapshot take(const SessionRegistry& registry, const QSet<qint32>& transcriptPids);
};

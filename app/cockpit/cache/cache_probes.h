// In-flight request probes: between turns the transcripts of the paired agent cards are read in
// one batch off the main thread, so that their cache bars follow the agent without a stop hook.
//
// Main thread only. One batch reads at a time; the properties notify when they change.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <QUuid>

#include "catalog/cc_transcript_reader.h"
#include "cockpit/cockpit_clock.h"
#include "live/live_session.h"

class CacheBars;
class CardRegistry;
class CockpitSession;

class CacheProbes : public QObject {
  Q_OBJECT
 public:
  CacheProbes(CardRegistry& registry, CacheBars& bars, CCTranscriptReader& reader, const CockpitClock& clock,
              QObject* parent = nullptr);

  const QHash<QUuid, QString>& probeSkip() const { return probeSkip_; }
  const QHash<QUuid, QDateTime>& lastInFlightProbe() const { return lastInFlightProbe_; }
  const QHash<QUuid, QString>& transcriptPaths() const { return transcriptPaths_; }
  void probeInFlightRequests(const QHash<QUuid, LiveSession>& resolved);
  // A card put to sleep: its probe times and transcript path go.
  void forgetCard(const QUuid& id);

 Q_SIGNALS:
  void probeSkipChanged();
  void lastInFlightProbeChanged();
  void transcriptPathsChanged();

 private:
  friend struct CockpitStoreProbe;
  void applyProbeResults(const QList<CCTranscriptReader::ProbeResult>& results);
  // Records why a card whose time to live is still unknown was not probed; once per reason.
  void noteProbeSkip(const QUuid& id, const CockpitSession& card, const QString& reason);

  CardRegistry& cards_;
  CacheBars& bars_;
  CCTranscriptReader& reader_;
  const CockpitClock& clock_;
  QHash<QUuid, QString> probeSkip_;
  QHash<QUuid, QDateTime> lastInFlightProbe_;
  QHash<QUuid, QString> transcriptPaths_;
  bool probeBatchInFlight_ = false;  // a probe batch is still reading
};

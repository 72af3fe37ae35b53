// In-flight request probes: between turns the transcripts of the paired agent cards are read in
// one batch off the main thread, so that their cache bars follow the agent without a stop hook.
#include <QPointer>

#include "catalog/cc_transcript.h"
#include "catalog/read_cache.h"
#include "card/cockpit_session.h"
#include "cockpit/cache/cache_bars.h"
#include "cockpit/cache/cache_probes.h"
#include "cockpit/card_registry.h"
#include "cockpit/publish_field.h"
#include "kit/debug_log.h"

namespace {

constexpr qint64 kWorkingProbeMs = 10'000;
constexpr qint64 kIdleProbeMs = 30'000;

QString bucketOf(const std::optional<CacheWindow>& window) {
  if (!window) return QStringLiteral("-");
  return window->ttl >= 3600 ? QStringLiteral("1h") : QStringLiteral("5m");
}

}  // namespace

CacheProbes::CacheProbes(CardRegistry& registry, CacheBars& bars, CCTranscriptReader& reader, const CockpitClock& clock,
                         QObject* parent)
    : QObject(parent), cards_(registry), bars_(bars), reader_(reader), clock_(clock) {}

void CacheProbes::probeInFlightRequests(const QHash<QUuid, LiveSession>& resolved) {
  const QDateTime now = cockpitNow(clock_);
  QList<CCTranscriptReader::ProbeRequest> requests;
  QHash<QUuid, QDateTime> probedAt = lastInFlightProbe_;
  for (auto it = resolved.cbegin(); it != resolved.cend(); ++it) {
    CockpitSession* card = cards_.sessionIndex().value(it.key());
    if (!card || card->program().isShell()) continue;
    const bool working = it->isWorking();
    const auto last = probedAt.constFind(it.key());
    if (last != probedAt.cend() && last->msecsTo(now) < (working ? kWorkingProbeMs : kIdleProbeMs)) continue;
    probedAt.insert(it.key(), now);
    const auto stored = transcriptPaths_.constFind(it.key());
    const bool known = stored != transcriptPaths_.cend();
    const std::optional<QString> path = known ? std::optional(*stored) : CCTranscript::resolvePath(std::nullopt, it->sessionId);
    if (!path) {
      noteProbeSkip(it.key(), *card, QStringLiteral("semCaminho"));
      continue;
    }
    if (card->cacheBar().ttlKnown && ReadCache::shared().isUnchanged(*path)) continue;
    requests.append({it.key(), it->sessionId, known ? path : std::nullopt, working, !known});
  }
  publishField(this, lastInFlightProbe_, probedAt, &CacheProbes::lastInFlightProbeChanged);
  // A batch still reading keeps this one back and its cards wait for their next interval: a slow
  // disk must not pile batches up.
  if (requests.isEmpty() || probeBatchInFlight_) return;
  probeBatchInFlight_ = true;
  reader_.probeBatch(requests, [store = QPointer<CacheProbes>(this)](
                                              const QList<CCTranscriptReader::ProbeResult>& results) {
    if (!store) return;
    store->probeBatchInFlight_ = false;
    store->applyProbeResults(results);
  });
}

void CacheProbes::applyProbeResults(const QList<CCTranscriptReader::ProbeResult>& results) {
  for (const CCTranscriptReader::ProbeResult& result : results) {
    if (transcriptPaths_.value(result.cardId) != result.path) {
      transcriptPaths_.insert(result.cardId, result.path);
      Q_EMIT transcriptPathsChanged();
    }
    CockpitSession* card = cards_.sessionIndex().value(result.cardId);
    if (!card) continue;
    if (result.birthPrefix >= 1 && result.birthPrefix != card->cacheBar().freshPrefixTokens) {
      CacheBar bar = card->cacheBar();
      bar.freshPrefixTokens = result.birthPrefix;
      card->setCacheBar(bar);
    }
    if (result.inFlightStart) card->advanceCacheBar(*result.inFlightStart);
    if (!card->cacheBar().ttlKnown) {
      DebugLog::event(QStringLiteral("cache_probe"),
                      {{QStringLiteral("card"), card->requestedName()},
                       {QStringLiteral("emVoo"), result.inFlightStart ? QStringLiteral("sim") : QStringLiteral("nao")},
                       {QStringLiteral("prefixo"), QString::number(result.cacheWindow ? result.cacheWindow->prefixTokens : -1)},
                       {QStringLiteral("balde"), bucketOf(result.cacheWindow)}});
    }
    if (result.cacheWindow && result.cacheWindow->prefixTokens >= 1) bars_.applyCacheWindow(*result.cacheWindow, *card);
  }
}

void CacheProbes::noteProbeSkip(const QUuid& id, const CockpitSession& card, const QString& reason) {
  if (card.cacheBar().ttlKnown || probeSkip_.value(id) == reason) return;
  probeSkip_.insert(id, reason);
  Q_EMIT probeSkipChanged();
  DebugLog::event(QStringLiteral("cache_probe_skip"),
                  {{QStringLiteral("card"), card.requestedName()}, {QStringLiteral("motivo"), reason}});
}

void CacheProbes::forgetCard(const QUuid& id) {
  if (lastInFlightProbe_.remove(id) > 0) Q_EMIT lastInFlightProbeChanged();
  if (transcriptPaths_.remove(id) > 0) Q_EMIT transcriptPathsChanged();
}

// Cache bars: folding prompt-cache windows read from transcripts into the cards, at the end of a
// turn, after a restore and from the probes between turns, and the bar-state diagnostics.
#include <QPointer>
#include <cmath>

#include "catalog/cc_transcript.h"
#include "catalog/cc_transcript_reader.h"
#include "card/cockpit_session.h"
#include "cockpit/cache/cache_bars.h"
#include "cockpit/card_registry.h"
#include "cockpit/live_matching.h"
#include "cockpit/publish_field.h"
#include "kit/debug_log.h"
#include "worktrees/git_tool_runner.h"

namespace {

// Ping answers that read at least this share of the prefix from the cache found it warm.
constexpr double kBottleHitRatio = 0.9;

void setIfChanged(CockpitSession& card, const CacheBar& bar) {
  if (!(card.cacheBar() == bar)) card.setCacheBar(bar);
}

}  // namespace

CacheBars::CacheBars(CardRegistry& registry, LiveMatching& live, CCTranscriptReader& reader, const CockpitClock& clock,
                     QObject* parent)
    : QObject(parent), cards_(registry), live_(live), reader_(reader), clock_(clock) {}

void CacheBars::armCacheBar(const QString& sessionId, const CacheWindow& window) {
  const std::optional<QUuid> id = live_.cardIdForSessionId(sessionId);
  if (!id) return;
  for (CockpitSession* card : cards_.sessions())
    if (card->id() == *id) return applyCacheWindow(window, *card);
}

void CacheBars::armCacheBarFromTranscript(const QString& sessionId, const QString& transcriptPath) {
  const QDateTime now = cockpitNow(clock_);
  const std::optional<QString> given =
      transcriptPath.isEmpty() ? std::nullopt : std::optional<QString>(transcriptPath);
  // The tail read leaves the main thread; the window is applied back here, while this part lives.
  GitWorktrees::offload(
      this,
      [given, sessionId, now] {
        const std::optional<QString> path = CCTranscript::resolvePath(given, sessionId);
        if (!path) return CacheWindow::empty(now);
        return CCTranscript::latestCacheWindow(*path, now, CCTranscriptReader::kCacheWindowTail, false);
      },
      [this, sessionId](CacheWindow window) { armCacheBar(sessionId, window); });
}

void CacheBars::applyCacheWindow(const CacheWindow& window, CockpitSession& card) {
  const std::optional<QDateTime> pingSince = card.bottleInFlightSince();
  // A window older than the ping answers a request sent before it.
  if (pingSince && window.armedAt < *pingSince) return;
  CacheBar bar = card.cacheBar();
  const bool hasPrefix = window.prefixTokens > 0;
  if (!hasPrefix && !bar.ttlKnown) return;
  if (!bar.armedAt || window.armedAt > *bar.armedAt) bar.armedAt = window.armedAt;
  bar.invalidatedBy = window.invalidatedBy;
  bar.modelAfterSwitch = window.modelAfterSwitch.value_or(QString());
  if (!hasPrefix) return setIfChanged(card, bar);

  bar.ttl = window.ttl;
  if (pingSince) {
    const double ratio = double(window.readTokens) / double(window.prefixTokens);
    if (ratio >= kBottleHitRatio) {
      if (card.bottleStrikes() != 0) card.setBottleStrikes(0);
    } else {
      const int strikes = card.bottleStrikes() + 1;
      card.setBottleStrikes(strikes);
      DebugLog::event(QStringLiteral("bottle_strike"),
                      {{QStringLiteral("card"), card.requestedName()},
                       {QStringLiteral("leu"), QString::number(window.readTokens)},
                       {QStringLiteral("prefixo"), QString::number(window.prefixTokens)},
                       {QStringLiteral("falhas"), QString::number(strikes)},
                       {QStringLiteral("desligou"), strikes < kBottleStrikeLimit ? QStringLiteral("não") : QStringLiteral("sim")}});
    }
    card.setBottleInFlightSince(std::nullopt);
  }
  bar.prefixTokens = window.prefixTokens;
  bar.model = window.model;
  bar.ttlKnown = true;
  bar.lastInput = window.lastInput;
  bar.lastOutput = window.lastOutput;
  setIfChanged(card, bar);
}

void CacheBars::armRestoredCacheBars() {
  QList<CCTranscriptReader::Alvo> alvos;
  for (const CockpitSession* card : cards_.sessions()) {
    if (!card->program().isAgent()) continue;
    const std::optional<QString>& resume = card->resumeSessionId();
    if (resume && !resume->isEmpty()) alvos.append({card->id(), *resume});
  }
  if (alvos.isEmpty()) return;
  reader_.restoredCacheBars(alvos, [store = QPointer<CacheBars>(this)](
                                                  const QList<CCTranscriptReader::RestoredBar>& bars) {
    if (store) store->applyRestoredCacheBars(bars);
  });
}

void CacheBars::applyRestoredCacheBars(const QList<CCTranscriptReader::RestoredBar>& bars) {
  QHash<QUuid, QPointer<CockpitSession>> index;
  for (CockpitSession* card : cards_.sessions())
    if (!index.contains(card->id())) index.insert(card->id(), card);
  cards_.publishSessionIndex(index);
  for (const CCTranscriptReader::RestoredBar& answer : bars) {
    CockpitSession* card = cards_.sessionIndex().value(answer.cardId);
    if (!card) continue;
    applyCacheWindow(answer.window, *card);
    if (answer.birthPrefix >= 1 && answer.birthPrefix != card->cacheBar().freshPrefixTokens) {
      CacheBar bar = card->cacheBar();
      bar.freshPrefixTokens = answer.birthPrefix;
      card->setCacheBar(bar);
    }
  }
}

void CacheBars::noteCacheBarState(const QHash<QUuid, LiveSession>& resolved) {
  const QDateTime now = cockpitNow(clock_);
  QHash<QUuid, QString> states = cacheBarState_;
  for (auto it = resolved.cbegin(); it != resolved.cend(); ++it) {
    const CockpitSession* card = cards_.sessionIndex().value(it.key());
    if (!card || card->program().isShell()) continue;
    const CacheBar& bar = card->cacheBar();
    double fraction = 0;
    double age = 0;
    if (bar.armedAt) {
      age = double(bar.armedAt->msecsTo(now)) / 1000.0;
      fraction = bar.ttl <= 0 ? 1.0 : std::clamp(age / bar.ttl, 0.0, 1.0);
    }
    const int bucket = int(fraction * 20);
    const qint64 armedSeconds = bar.armedAt ? bar.armedAt->toSecsSinceEpoch() : 0;
    const QString state = QString::number(armedSeconds) + QLatin1Char('/') + QString::number(bucket);
    if (states.value(it.key()) == state) continue;
    states.insert(it.key(), state);
    const auto yesNo = [](bool on) { return on ? QStringLiteral("sim") : QStringLiteral("nao"); };
    DebugLog::event(QStringLiteral("cache_bar"),
                    {{QStringLiteral("card"), card->requestedName()},
                     {QStringLiteral("armada"), yesNo(bar.armedAt.has_value())},
                     {QStringLiteral("balde"), bar.ttl >= 3600 ? QStringLiteral("1h") : QStringLiteral("5m")},
                     {QStringLiteral("baldeConhecido"), yesNo(bar.ttlKnown)},
                     {QStringLiteral("idade"), bar.armedAt ? QString::number(qint64(std::trunc(age))) : QStringLiteral("-")},
                     {QStringLiteral("fracao"), QString::number(int(fraction * 100))},
                     {QStringLiteral("prefixo"), QString::number(bar.prefixTokens)},
                     {QStringLiteral("trabalhando"), yesNo(it->isWorking())}});
  }
  publishField(this, cacheBarState_, states, &CacheBars::cacheBarStateChanged);
}

// The prompt-cache window of the last answered request, the request still in flight, and the
// cached prefix of the session's first answer.
#include <algorithm>
#include <vector>

#include "catalog/cc_transcript.h"
#include "catalog/read_cache.h"
#include "transcripts/usage_pricing.h"

namespace {

using Order = TranscriptChunk::Order;

const QString kModelMarker = QStringLiteral("<command-name>/model</command-name>");
const QString kClearMarker = QStringLiteral("<command-name>/clear</command-name>");

// What the cache-window parser keeps of one dated user or assistant record.
struct Turn {
  qint64 at = 0;
  bool user = false;
  bool agentRow = false;  // a user row the agent wrote itself: never the request of an answer
  std::optional<TranscriptRecord::TokenUsage> usage;  // assistant with message.usage
  QString model;
  bool modelCommand = false;
  bool clearCommand = false;
  std::optional<QString> switchedTo;
};

std::vector<Turn> datedTurns(const TranscriptChunk& window) {
  std::vector<Turn> turns;
  window.forEachRecord(TranscriptRecord::Texts | TranscriptRecord::Usage, Order::Forward,
                       [&](const TranscriptRecord& r) {
    if (!(r.isUser() || r.isAssistant()) || !r.atMs) return true;
    Turn turn;
    turn.at = *r.atMs;
    turn.user = r.isUser();
    if (turn.user) {
      turn.agentRow = r.isHarnessOrMeta();
      turn.modelCommand = r.userText.contains(kModelMarker);
      turn.clearCommand = r.userText.contains(kClearMarker);
      turn.switchedTo = CCTranscript::switchedModel(r);
    } else {
      if (r.hasMessage) turn.usage = r.usage;
      turn.model = r.model;
    }
    turns.push_back(std::move(turn));
    return true;
  });
  std::stable_sort(turns.begin(), turns.end(),
                   [](const Turn& a, const Turn& b) { return a.at < b.at; });
  return turns;
}

struct WindowScan {
  QDateTime now;
  bool allowStale = false;
  double ttl = 300;
  std::optional<CacheWindow> fallback;

  std::optional<CacheWindow> parse(const TranscriptChunk& window) {
    const std::vector<Turn> turns = datedTurns(window);
    CacheWindow found;
    bool ttlFound = false;
    ttl = 300;
    for (auto it = turns.rbegin(); it != turns.rend(); ++it) {
      if (it->user || !it->usage) continue;
      const auto& u = *it->usage;
      if (found.prefixTokens == 0) {
        found.readTokens = u.cacheReadInputTokens;
        found.prefixTokens = u.cacheCreationInputTokens + u.cacheReadInputTokens;
        found.model = it->model;
        found.lastInput = u.inputTokens;
        found.lastOutput = u.outputTokens;
      }
      if (!ttlFound && u.hasCacheCreation) {
        if (u.ephemeral1hInputTokens > 0) {
          ttl = 3600;
          ttlFound = true;
        } else if (u.ephemeral5mInputTokens > 0) {
          ttl = 300;
          ttlFound = true;
        }
      }
      if (ttlFound && found.prefixTokens > 0) break;
    }
    found.ttl = ttl;
    const auto lastAssistant = std::find_if(turns.rbegin(), turns.rend(),
                                            [](const Turn& t) { return !t.user; });
    if (lastAssistant == turns.rend()) return std::nullopt;
    const qint64 answeredAt = lastAssistant->at;
    for (auto it = turns.rbegin(); it != turns.rend(); ++it) {
      if (!it->user || it->at <= answeredAt) continue;
      if (it->modelCommand) found.invalidatedBy = QStringLiteral("/model");
      else if (it->clearCommand) found.invalidatedBy = QStringLiteral("/clear");
      if (found.invalidatedBy) break;
    }
    if (found.invalidatedBy == QLatin1String("/model")) {
      for (auto it = turns.rbegin(); it != turns.rend(); ++it) {
        if (it->user && it->at > answeredAt && it->switchedTo) {
          found.modelAfterSwitch = it->switchedTo;
          break;
        }
      }
    }
    if (!allowStale && now.toMSecsSinceEpoch() - answeredAt > CCTranscript::kFreshSeconds * 1000)
      return CacheWindow::empty(now, ttl);
    // The request that produced the answer: the newest user record (a tool result counts) at or
    // before it.
    const auto request = std::find_if(turns.rbegin(), turns.rend(),
                                      [&](const Turn& t) { return t.user && !t.agentRow && t.at <= answeredAt; });
    if (request == turns.rend()) return std::nullopt;
    found.armedAt = QDateTime::fromMSecsSinceEpoch(request->at, Qt::UTC);
    if (found.prefixTokens < 1) {
      fallback = found;
      return std::nullopt;
    }
    return found;
  }
};

CacheWindow latestCacheWindowUncached(const QString& path, const QDateTime& now, qint64 tailBytes,
                                      bool allowStale) {
  WindowScan scan{now, allowStale, 300, std::nullopt};
  const auto window = CCTranscript::scanTail<CacheWindow>(
      path, tailBytes, CCTranscript::kCacheWindowUpTo,
      [&](const TranscriptChunk& text, bool) { return scan.parse(text); });
  if (window) return *window;
  if (scan.fallback) return *scan.fallback;
  return CacheWindow::empty(now, scan.ttl);
}

// A decision about the request in flight: `start` absent means nothing is in flight.
struct LeituraEmVoo {
  std::optional<qint64> inicio;
};

std::optional<LeituraEmVoo> parseInFlight(const TranscriptChunk& window, bool reachedStart) {
  constexpr int kMaxRecords = 40;
  int counted = 0;
  // A row the agent writes itself after an interruption ends the turn as an answer does: the
  // tool result before it was never sent.
  std::optional<qint64> latestUser, latestEnd;
  window.forEachRecord(TranscriptRecord::Texts, Order::Backward, [&](const TranscriptRecord& r) {
    if (!(r.isUser() || r.isAssistant()) || !r.atMs) return true;
    ++counted;
    if (!r.isSidechain) {
      if (r.isAssistant() || r.isHarness()) latestEnd = std::max(latestEnd.value_or(*r.atMs), *r.atMs);
      else if (!r.isLocalCommand() && !r.isMeta) latestUser = std::max(latestUser.value_or(*r.atMs), *r.atMs);
    }
    return counted < kMaxRecords;
  });
  if (counted == 0 && !reachedStart) return std::nullopt;
  if (!latestUser) return LeituraEmVoo{};
  if (!latestEnd || *latestUser > *latestEnd) return LeituraEmVoo{latestUser};
  return LeituraEmVoo{};
}

std::optional<QDateTime> inFlightRequestStartUncached(const QString& path, qint64 tailBytes) {
  const auto decision = CCTranscript::scanTail<LeituraEmVoo>(path, tailBytes,
                                                            CCTranscript::kInFlightUpTo,
                                                            parseInFlight);
  if (!decision || !decision->inicio) return std::nullopt;
  return QDateTime::fromMSecsSinceEpoch(*decision->inicio, Qt::UTC);
}

qint64 initialPrefixTokensUncached(const QString& path, qint64 headBytes) {
  const auto head = TranscriptChunk::readHead(path, headBytes);
  if (!head) return 0;
  qint64 prefix = 0;
  head->forEachRecord(TranscriptRecord::Usage, Order::Forward, [&](const TranscriptRecord& r) {
    if (!r.isAssistant() || r.isSidechain || !r.usage) return true;
    const qint64 sum = r.usage->cacheReadInputTokens + r.usage->cacheCreationInputTokens;
    if (sum > 0) prefix = sum;
    return sum <= 0;
  });
  return prefix;
}

}  // namespace

CacheWindow CCTranscript::latestCacheWindow(const QString& path, const QDateTime& now,
                                            qint64 tailBytes, bool allowStale) {
  return ReadCache::shared().remembered<CacheWindow>(
      path,
      [&](const ReadCache::Entry& e) {
        return allowStale ? e.cacheWindowStale : e.cacheWindowFresh;
      },
      [&] { return latestCacheWindowUncached(path, now, tailBytes, allowStale); },
      [&](ReadCache::Entry& e, const CacheWindow& window) {
        (allowStale ? e.cacheWindowStale : e.cacheWindowFresh) = window;
      });
}

std::optional<QDateTime> CCTranscript::inFlightRequestStart(const QString& path, qint64 tailBytes) {
  using Start = std::optional<QDateTime>;
  return ReadCache::shared().remembered<Start>(
      path,
      [](const ReadCache::Entry& e) -> std::optional<Start> {
        if (e.inFlightCached) return e.inFlightStart;
        return std::nullopt;
      },
      [&] { return inFlightRequestStartUncached(path, tailBytes); },
      [](ReadCache::Entry& e, const Start& start) {
        e.inFlightStart = start;
        e.inFlightCached = true;
      });
}

qint64 CCTranscript::initialPrefixTokens(const QString& path, qint64 headBytes) {
  return ReadCache::shared().remembered<qint64>(
      path, [](const ReadCache::Entry& e) { return e.prefixTokens; },
      [&] { return initialPrefixTokensUncached(path, headBytes); },
      [](ReadCache::Entry& e, const qint64& prefix) { e.prefixTokens = prefix; });
}

std::optional<QString> CCTranscript::switchedModel(const TranscriptRecord& record) {
  const QString text = userText(record);
  if (!text.contains(QLatin1String("<local-command-stdout>"))) return std::nullopt;
  const QStringList pieces = text.split(QLatin1Char('`'), Qt::KeepEmptyParts);
  if (pieces.size() < 3) return std::nullopt;
  return UsagePricing::canonicalId(pieces.at(1));
}

// Messages and turn queries: latest prompt and answer, the finish snapshot, the last messages
// and the session title.
#include <QSet>

#include <algorithm>
#include <limits>

#include "catalog/cc_transcript.h"
#include "catalog/read_cache.h"

namespace {

constexpr qint64 kDistantPast = std::numeric_limits<qint64>::min();
using Order = TranscriptChunk::Order;

// A user record that is a real prompt: not a local command, not a row the agent wrote itself
// (an interruption notice, a meta row), not empty once trimmed.
std::optional<QString> promptText(const TranscriptRecord& r) {
  if (r.isLocalCommand() || r.isHarnessOrMeta()) return std::nullopt;
  QString text = r.userText.trimmed();
  if (text.isEmpty()) return std::nullopt;
  return text;
}

// The main-chain messages of one window, in file order.
QList<TranscriptMessage> windowMessages(const TranscriptChunk& window) {
  QList<TranscriptMessage> messages;
  // The agent writes one line per content block and may repeat a line whole: an answer of the
  // same request and message with the same text is shown once.
  QSet<QString> answered;
  window.forEachRecord(TranscriptRecord::Texts | TranscriptRecord::Usage, Order::Forward,
                       [&](const TranscriptRecord& r) {
    if (r.isSidechain || !r.atMs) return true;
    const QDateTime at = QDateTime::fromMSecsSinceEpoch(*r.atMs, Qt::UTC);
    if (r.isUser()) {
      if (auto text = promptText(r)) messages.append({TranscriptMessage::Role::User, *text, at});
    } else if (r.isAssistant() && !r.assistantText.isEmpty()) {
      if (!r.messageId.isEmpty()) {
        const QString key = r.requestId + QLatin1Char('|') + r.messageId + QLatin1Char('|') + r.assistantText;
        if (answered.contains(key)) return true;
        answered.insert(key);
      }
      messages.append({TranscriptMessage::Role::Assistant, r.assistantText, at});
    }
    return true;
  });
  return messages;
}

std::optional<QString> latestUserPromptUncached(const QString& path, qint64 tailBytes) {
  const auto chunk = TranscriptChunk::readTail(path, tailBytes);
  if (!chunk) return std::nullopt;
  qint64 best = kDistantPast;
  std::optional<QString> answer;
  chunk->forEachRecord(TranscriptRecord::Texts, Order::Forward, [&](const TranscriptRecord& r) {
    if (!r.isUser() || r.isSidechain) return true;
    auto text = promptText(r);
    if (!text) return true;
    const qint64 at = r.atMs.value_or(kDistantPast);
    if (at >= best) {
      best = at;
      answer = std::move(text);
    }
    return true;
  });
  return answer;
}

struct DatedText {
  QString text;
  qint64 at = kDistantPast;
};

std::optional<DatedText> newestAssistantText(const QString& path, const std::optional<QDateTime>& after,
                                            qint64 tailBytes, bool mainChainOnly = false) {
  const auto chunk = TranscriptChunk::readTail(path, tailBytes);
  if (!chunk) return std::nullopt;
  const std::optional<qint64> afterMs =
      after ? std::optional<qint64>(after->toMSecsSinceEpoch()) : std::nullopt;
  // Only the newest answer's text is built: the walk notes where its line is.
  std::optional<TranscriptChunk::Line> newest;
  qint64 newestAt = kDistantPast;
  chunk->forEachRecordLine(TranscriptRecord::AssistantTextPresence, Order::Forward,
                           [&](const TranscriptRecord& r, TranscriptChunk::Line line) {
    if (!r.isAssistant() || !r.hasAssistantText || (mainChainOnly && r.isSidechain)) return true;
    const qint64 at = r.atMs.value_or(kDistantPast);
    if (afterMs && !(at > *afterMs)) return true;
    if (!newest || at >= newestAt) {
      newest = line;
      newestAt = at;
    }
    return true;
  });
  if (!newest) return std::nullopt;
  const auto record = chunk->decode(*newest, TranscriptRecord::Texts);
  if (!record) return std::nullopt;
  return DatedText{record->assistantText, newestAt};
}

std::optional<QString> latestAssistantTextUncached(const QString& path,
                                                   const std::optional<QDateTime>& after,
                                                   qint64 tailBytes) {
  const auto answer = newestAssistantText(path, after, tailBytes);
  return answer ? std::optional(answer->text) : std::nullopt;
}

std::optional<QString> sessionTitleUncached(const QString& path, qint64 tailBytes) {
  const auto chunk = TranscriptChunk::readTail(path, tailBytes);
  if (!chunk) return std::nullopt;
  std::optional<QString> aiTitle, summary;
  chunk->forEachRecord(TranscriptRecord::Titles, Order::Forward, [&](const TranscriptRecord& r) {
    if (r.type == "ai-title" && r.aiTitle && !r.aiTitle->isEmpty()) aiTitle = r.aiTitle;
    if (r.type == "summary" && r.summary && !r.summary->isEmpty()) summary = r.summary;
    return true;
  });
  return aiTitle ? aiTitle : summary;
}

}  // namespace

std::optional<QString> CCTranscript::latestUserPrompt(const QString& path, qint64 tailBytes) {
  using Prompt = std::optional<QString>;
  return ReadCache::shared().remembered<Prompt>(
      path,
      [](const ReadCache::Entry& e) -> std::optional<Prompt> {
        if (e.userPrompt) return e.userPrompt;
        return std::nullopt;  // an absent prompt is looked for again on every call
      },
      [&] { return latestUserPromptUncached(path, tailBytes); },
      [](ReadCache::Entry& e, const Prompt& prompt) {
        if (prompt) e.userPrompt = prompt;
      });
}

std::optional<QString> CCTranscript::latestAssistantText(const QString& path,
                                                         const std::optional<QDateTime>& after,
                                                         qint64 tailBytes) {
  const QStringList subagents = subagentTranscripts(path);
  if (subagents.isEmpty())
    return ReadCache::shared().latestAssistantText(
        path, after, tailBytes, [&] { return latestAssistantTextUncached(path, after, tailBytes); });
  // Side chains are written to files of their own, which the main file's stamp does not cover:
  // the newest text of them all is read on every call.
  std::optional<DatedText> newest = newestAssistantText(path, after, tailBytes);
  for (const QString& subagent : subagents) {
    const auto text = newestAssistantText(subagent, after, tailBytes);
    if (text && (!newest || text->at >= newest->at)) newest = text;
  }
  return newest ? std::optional(newest->text) : std::nullopt;
}

std::optional<QString> CCTranscript::latestMainChainAssistantText(const QString& path,
                                                                  const std::optional<QDateTime>& after,
                                                                  qint64 tailBytes) {
  // Read on every call: the memo of latestAssistantText may hold a side-chain record's text.
  const auto answer = newestAssistantText(path, after, tailBytes, true);
  return answer ? std::optional(answer->text) : std::nullopt;
}

std::optional<QString> CCTranscript::lastMessageId(const QString& path, qint64 upTo) {
  // The last lines may be long (a tool's whole output): the window widens until it holds a record.
  return scanTail<QString>(path, 65536, upTo, [](const TranscriptChunk& window, bool) -> std::optional<QString> {
    std::optional<QString> id;
    window.forEachRecord(TranscriptRecord::Ids, Order::Backward, [&](const TranscriptRecord& r) {
      if (r.isSidechain || r.uuid.isEmpty()) return true;
      id = r.uuid;
      return false;
    });
    return id;
  });
}

std::optional<QString> CCTranscript::sessionTitle(const QString& path, qint64 tailBytes) {
  using Title = std::optional<QString>;
  return ReadCache::shared().remembered<Title>(
      path,
      [](const ReadCache::Entry& e) -> std::optional<Title> {
        if (e.titleCached) return e.title;
        return std::nullopt;
      },
      [&] { return sessionTitleUncached(path, tailBytes); },
      [](ReadCache::Entry& e, const Title& title) {
        e.title = title;
        e.titleCached = true;
      });
}

FinishSnapshot CCTranscript::finishSnapshot(const QString& path, qint64 tailBytes) {
  const auto chunk = TranscriptChunk::readTail(path, tailBytes);
  if (!chunk) return {};
  qint64 bestAt = kDistantPast;
  std::optional<QString> text;
  std::optional<qint64> turnStart;
  chunk->forEachRecord(TranscriptRecord::Texts, Order::Forward, [&](const TranscriptRecord& r) {
    if (r.isSidechain || !r.atMs) return true;
    const qint64 at = *r.atMs;
    if (r.isAssistant()) {
      if (!r.assistantText.isEmpty() && at >= bestAt) {
        bestAt = at;
        text = r.assistantText;
      }
    } else if (r.isUser() && promptText(r)) {
      if (at > turnStart.value_or(kDistantPast)) turnStart = at;
    }
    return true;
  });
  FinishSnapshot snapshot;
  snapshot.text = text;
  if (text) snapshot.at = moment(bestAt);
  if (turnStart) snapshot.turnStart = moment(*turnStart);
  return snapshot;
}

QList<TranscriptMessage> CCTranscript::tailMessages(const QString& path, int limit,
                                                    qint64 tailBytes, qint64 upTo) {
  using Messages = QList<TranscriptMessage>;
  const qsizetype wanted = std::max(0, limit);
  // The widest window read so far that held any message: what is shown when even the largest
  // window holds fewer than `limit` (a first turn is mostly records that are no messages).
  Messages widest;
  const auto found = scanTail<Messages>(
      path, tailBytes, upTo,
      [&](const TranscriptChunk& window, bool reachedStart) -> std::optional<Messages> {
        Messages messages = windowMessages(window);
        if (messages.size() >= wanted || reachedStart) return messages;
        if (!messages.isEmpty()) widest = std::move(messages);
        return std::nullopt;
      });
  Messages messages = found ? *found : widest;
  std::stable_sort(messages.begin(), messages.end(),
                   [](const TranscriptMessage& a, const TranscriptMessage& b) { return a.at < b.at; });
  if (messages.size() > wanted) messages = messages.mid(messages.size() - wanted);
  return messages;
}

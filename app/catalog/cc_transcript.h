// Static readers of the agent's transcript files (~/.claude/projects/<folder>/<session>.jsonl).
// Every question is about the end of the file, so only its tail is read: one chunk of the last
// bytes, or a window that widens backwards. Failures mean "nothing found", never an error.
// Thread-safe: called from the main thread, the transcript reader's thread and the hook server's
// connection threads at once; the only shared state is ReadCache.
#pragma once

#include <QDateTime>
#include <QList>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "tendrel/cache_window.h"
#include "catalog/finish_snapshot.h"
#include "catalog/transcript_chunk.h"
#include "catalog/transcript_message.h"
#include "transcripts/transcript_record.h"

class CCTranscript {
 public:
  CCTranscript() = delete;

  // The given path when it names an existing file (remembered for the session id); else the path
  // remembered for the id while it still names a file; else the first "<sessionId>.jsonl" in a folder under
  // ~/.claude/projects (remembered); else nothing.
  static std::optional<QString> resolvePath(const std::optional<QString>& transcriptPath,
                                            const QString& sessionId);
  // Where the agent keeps the transcript of a session it ran in `cwd`, by its naming of project
  // folders (every character but an ASCII letter or digit as "-"): a guess to hand resolvePath,
  // which then searches every project folder only when the file is not there. `sessionId` must
  // be a plain file name.
  static QString likelyPath(const QString& cwd, const QString& sessionId);

  // Reads the last `from` bytes (at least 1) and hands them to `parse` with whether the window
  // starts at the file's start; while `parse` gives nothing the window grows fourfold up to
  // `upTo` and is read and parsed again whole. The first value `parse` gives, or nothing.
  template <typename T>
  static std::optional<T> scanTail(
      const QString& path, qint64 from, qint64 upTo,
      const std::function<std::optional<T>(const TranscriptChunk& window, bool reachedStart)>&
          parse) {
    std::optional<T> result;
    scanWindows(path, from, upTo, [&](const TranscriptChunk& window, bool reachedStart) {
      result = parse(window, reachedStart);
      return result.has_value();
    });
    return result;
  }

  // The side-chain transcripts of a session: <folder>/<session>/subagents/agent-*.jsonl beside the
  // session's <folder>/<session>.jsonl, in name order; empty when there are none.
  static QStringList subagentTranscripts(const QString& path);

  // Tool calls of the main chain whose permission the agent decided without the hook (its own
  // prompt, a rule of its settings), newest last.
  struct ToolDecision {
    QString toolName;
    QByteArray input;   // the call's "input" object as written
    QString decision;   // "permissionDecision"."decision": "accept", "reject"
    QString source;     // "permissionDecision"."source": "user_temporary", "user_permanent"...
    qint64 atMs = 0;    // when the tool result was written
  };
  static QList<ToolDecision> decisionsWithoutHook(const QString& path, qint64 tailBytes);

  // ISO 8601 with or without fractional seconds, zone honoured.
  static std::optional<QDateTime> parseTS(const std::optional<QString>& text);
  static QString userText(const TranscriptRecord& record);

  // Latest prompt the user typed (slash commands and their output excluded), memoised.
  static std::optional<QString> latestUserPrompt(const QString& path, qint64 tailBytes);
  // Newest assistant text, only later than `after` when given; side chains (the session's
  // subagent files) included; memoised while the session has no subagent file.
  static std::optional<QString> latestAssistantText(const QString& path,
                                                    const std::optional<QDateTime>& after,
                                                    qint64 tailBytes);
  // Newest assistant text of the main chain alone (side-chain records and the session's subagent
  // files left out), only later than `after` when given; read on every call.
  static std::optional<QString> latestMainChainAssistantText(const QString& path,
                                                             const std::optional<QDateTime>& after,
                                                             qint64 tailBytes);
  // Newest main-chain answer and the start of the current turn; read on every call.
  static FinishSnapshot finishSnapshot(const QString& path, qint64 tailBytes);
  // The last `limit` main-chain messages, oldest first, from the first window that holds any.
  static QList<TranscriptMessage> tailMessages(const QString& path, int limit, qint64 tailBytes,
                                               qint64 upTo);
  // The id of the conversation's last record of the main chain (a message, an attachment, a note
  // of the agent's): the point a branch of the conversation taken now starts from. Read on every
  // call; nothing when no record in the last `upTo` bytes has one.
  static std::optional<QString> lastMessageId(const QString& path, qint64 upTo = kLastMessageUpTo);
  // The agent's generated title, else the latest summary; memoised, an absent title too.
  static std::optional<QString> sessionTitle(const QString& path, qint64 tailBytes);

  // The prompt-cache window the last answered request opened; always a window (an empty one,
  // armed at `now`, when none is known). Without `allowStale`, an answer older than 120 s gives an
  // empty window.
  static CacheWindow latestCacheWindow(const QString& path, const QDateTime& now, qint64 tailBytes,
                                       bool allowStale);
  // When a request was sent that the agent has not answered yet, or nothing.
  static std::optional<QDateTime> inFlightRequestStart(const QString& path, qint64 tailBytes);
  // Cached prefix of the first main-chain answer within the first `headBytes`; 0 when none.
  static qint64 initialPrefixTokens(const QString& path, qint64 headBytes);
  // The full model id named between backticks in the output of a local "/model" command.
  static std::optional<QString> switchedModel(const TranscriptRecord& record);

  // Largest windows of the widening scans.
  static constexpr qint64 kCacheWindowUpTo = 2'097'152;
  static constexpr qint64 kInFlightUpTo = 524'288;
  static constexpr qint64 kLastMessageUpTo = 8'388'608;
  // A fresh cache window is one whose last answer is at most this old.
  static constexpr qint64 kFreshSeconds = 120;

 private:
  // `parse` returns true to end the scan.
  static void scanWindows(const QString& path, qint64 from, qint64 upTo,
                          const std::function<bool(const TranscriptChunk&, bool)>& parse);
  static QDateTime moment(qint64 msecs);
};

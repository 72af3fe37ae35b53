// One line of an agent transcript, decoded leniently: only the fields the readers use are taken,
// and a line that is not a whole JSON object gives no record at all.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

struct TranscriptRecord {
  // Which groups of fields to decode; the others are skipped without being unescaped.
  enum Part : unsigned {
    Texts = 1u << 0,   // userText, assistantText
    Usage = 1u << 1,   // usage, model, messageId, requestId
    Titles = 1u << 2,  // aiTitle, summary
    ToolCalls = 1u << 3,  // toolUses, toolResultIds, permissionSource
    // hasAssistantText alone, without building any text: for a walk that keeps one record of
    // many and decodes only that one whole.
    AssistantTextPresence = 1u << 4,
    Ids = 1u << 5,  // uuid
  };

  // A "tool_use" block of an assistant message.
  struct ToolUse {
    QString id;
    QString name;
    QByteArray input;  // the "input" object as the JSON text it was written in
  };

  struct TokenUsage {
    qint64 inputTokens = 0;
    qint64 outputTokens = 0;
    qint64 cacheReadInputTokens = 0;
    qint64 cacheCreationInputTokens = 0;
    bool hasCacheCreation = false;  // "cache_creation" is an object
    qint64 ephemeral5mInputTokens = 0;
    qint64 ephemeral1hInputTokens = 0;
    std::string speed;  // "speed" as written ("fast"); empty when absent or not a string
  };

  std::string type;           // empty when absent or not a string
  QString uuid;               // the record's own id in the conversation (with Ids)
  std::optional<qint64> atMs;  // "timestamp" in ms since 1970, when it parses
  bool isSidechain = false;
  bool hasMessage = false;  // "message" is an object
  // Rows the agent writes itself into the conversation ("rowSource": "harness", such as
  // "[Request interrupted by user for tool use]") and meta rows ("isMeta": true) are no prompts.
  QString rowSource;
  bool isMeta = false;

  // The user text: a string content as is, else the "text" of every block concatenated.
  QString userText;
  // The "text" blocks joined with line feeds and trimmed; empty for a string content.
  QString assistantText;
  // Whether that text is non-empty (with Texts or AssistantTextPresence).
  bool hasAssistantText = false;

  std::optional<TokenUsage> usage;  // "message.usage" is an object
  QString model;                    // "message.model"
  QString messageId;                // "message.id"
  QString requestId;

  std::optional<QString> aiTitle;
  std::optional<QString> summary;

  QList<ToolUse> toolUses;
  QStringList toolResultIds;              // "tool_use_id" of every "tool_result" block
  // "permissionDecision" of a tool result: who decided ("source": "hook", "user_temporary"...) and
  // how ("decision": "accept", "reject").
  std::optional<QString> permissionSource;
  QString permissionDecision;

  bool isUser() const { return type == "user"; }
  bool isAssistant() const { return type == "assistant"; }
  // A slash command the user typed, or its output: the untrimmed user text starts with a marker.
  bool isLocalCommand() const;
  bool isHarness() const { return rowSource == QLatin1String("harness"); }
  bool isHarnessOrMeta() const { return isMeta || isHarness(); }

  // ISO 8601 internet date-time (2025-06-01T12:34:56Z, optional fraction, Z or +hh:mm), in ms
  // since 1970; nothing for any other text. Pure, safe from any thread.
  static std::optional<qint64> parseTimestamp(std::string_view text);

  // Bytes that must be readable after the end of every line handed to a decoder.
  static constexpr std::size_t kPadding = 64;

  // Reusable JSON parser for decoding many lines on one thread.
  class Decoder {
   public:
    Decoder();
    ~Decoder();
    Decoder(const Decoder&) = delete;
    Decoder& operator=(const Decoder&) = delete;
    // `readable` is the number of bytes valid from line.data() on, at least the line plus kPadding.
    std::optional<TranscriptRecord> decode(std::string_view line, std::size_t readable,
                                           unsigned parts);

   private:
    struct State;
    std::unique_ptr<State> state_;
  };
};

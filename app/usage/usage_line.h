// What the usage readers take from one transcript line, decoded once for all of them. The string
// views point into the decoder's buffer and stay valid until its next decode.
#pragma once

#include <optional>
#include <string_view>
#include <vector>

#include "transcripts/turn_usage.h"

struct UsageLine {
  // Byte markers of the line, found in one pass before any decoding.
  enum Marker : unsigned {
    UsageMarker = 1u << 0,          // "usage"
    TitleMarker = 1u << 1,          // "aiTitle"
    SlugMarker = 1u << 2,           // "slug"
    TrackingMarker = 1u << 3,       // "trackingPath"
    ErrorMarker = 1u << 4,          // "isApiErrorMessage"
    ToolResultMarker = 1u << 5,     // "toolUseResult"
    NameMarker = 1u << 6,           // "agentName"
  };

  struct McpToolUse {
    std::string_view name;
    std::optional<std::string_view> id;
  };

  std::optional<std::string_view> type;
  std::optional<std::string_view> timestamp;
  std::optional<std::string_view> requestId;
  // The session that made the request, on a line the agent copied into another session's
  // transcript (a fork's copy of its parent's history); absent on a session's own lines.
  std::optional<std::string_view> requestSessionId;
  std::optional<std::string_view> cwd;
  std::optional<std::string_view> effort;
  std::optional<std::string_view> skill;  // "attributionSkill"
  std::optional<std::string_view> agent;  // "attributionAgent"
  std::optional<std::string_view> aiTitle;
  // The name the agent runs under ("agent-name" records): the one it was started with (`--name`)
  // or renamed to.
  std::optional<std::string_view> agentName;
  std::optional<std::string_view> slug;
  std::optional<std::string_view> trackingPath;
  bool isSidechain = false;
  bool isApiErrorMessage = false;

  bool hasMessage = false;  // "message" is an object
  std::optional<std::string_view> messageId;
  std::optional<std::string_view> model;
  std::optional<TurnUsage::UsageFields> usage;

  // "message.content": a string, or an array whose every item is an object.
  enum class Content { None, String, Blocks };
  Content content = Content::None;
  std::string_view contentString;
  std::vector<std::string_view> blockTexts;    // the "text" of each block
  std::vector<McpToolUse> mcpToolUses;         // "tool_use" blocks named "mcp__...", in order
  std::vector<std::string_view> toolResultIds;  // "tool_use_id" of each "tool_result" block

  // Size of "toolUseResult": characters of a string, else bytes of its JSON text; none when absent.
  std::optional<qint64> toolUseResultSize;

  void clear();
  // The texts of an API error: the string content, or the blocks' texts joined with spaces.
  std::optional<std::string> errorText() const;
};

#include "usage/usage_line_decoder.h"

#include "transcripts/json_line_reader.h"

namespace od = simdjson::ondemand;

static_assert(UsageLineDecoder::kPadding >= JsonLineReader::kPadding);

namespace {

// A line that does not decode, or holds a value that is no JSON value where text is read, is
// unreadable; bytes after its object are not looked at; counts hold at the 64-bit bounds.
constexpr JsonLineReader::Rules kUsageRules{.wholeLine = false, .badValueFails = true, .clampCounts = true};

bool decodeUsageBlock(const JsonLineReader& reader, od::object block, UsageLine& out) {
  bool failed = false;
  std::optional<std::string_view> type, name, id, text, toolUseId;
  const bool ok = JsonLineReader::eachField(block, [&](std::string_view key, od::value v) {
    if (key == "type") type = reader.string(v, failed);
    else if (key == "name") name = reader.string(v, failed);
    else if (key == "id") id = reader.string(v, failed);
    else if (key == "text") text = reader.string(v, failed);
    else if (key == "tool_use_id") toolUseId = reader.string(v, failed);
    return !failed;
  });
  if (!ok) return false;
  if (text) out.blockTexts.push_back(*text);
  if (type == "tool_use" && name && name->starts_with("mcp__")) out.mcpToolUses.push_back({*name, id});
  if (type == "tool_result" && toolUseId) out.toolResultIds.push_back(*toolUseId);
  return true;
}

// A string content, or an array of blocks whose texts and tool uses count only when every item
// is an object.
bool decodeUsageContent(const JsonLineReader& reader, od::value v, UsageLine& out) {
  bool failed = false;
  const auto kind = reader.type(v, failed);
  if (failed) return false;
  if (kind == od::json_type::string) {
    if (v.get_string().get(out.contentString)) return false;
    out.content = UsageLine::Content::String;
    return true;
  }
  if (kind != od::json_type::array) return true;
  od::array blocks;
  if (v.get_array().get(blocks)) return false;
  bool allObjects = true;
  for (auto item : blocks) {
    od::object block;
    if (item.get_object().get(block)) {
      allObjects = false;
      continue;
    }
    if (!decodeUsageBlock(reader, block, out)) return false;
  }
  if (allObjects) {
    out.content = UsageLine::Content::Blocks;
  } else {
    out.blockTexts.clear();
    out.mcpToolUses.clear();
    out.toolResultIds.clear();
  }
  return true;
}

bool decodeUsageMessage(const JsonLineReader& reader, od::object message, UsageLine& out) {
  bool failed = false;
  return JsonLineReader::eachField(message, [&](std::string_view key, od::value v) {
    if (key == "id") {
      out.messageId = reader.string(v, failed);
    } else if (key == "model") {
      out.model = reader.string(v, failed);
    } else if (key == "usage") {
      if (auto counts = JsonLineReader::object(v)) {
        TurnUsage::UsageFields fields;
        if (!reader.usage(*counts, fields)) return false;
        out.usage = fields;
      }
    } else if (key == "content") {
      if (!decodeUsageContent(reader, v, out)) return false;
    }
    return !failed;
  });
}

// Code points of UTF-8 text (the decoder has validated it): every byte that starts one.
qint64 utf8CodePoints(std::string_view s) {
  qint64 count = 0;
  for (const char c : s) count += (static_cast<unsigned char>(c) & 0xC0) != 0x80;
  return count;
}

std::optional<qint64> toolResultSize(od::value v) {
  od::json_type kind;
  if (v.type().get(kind)) return std::nullopt;
  std::string_view raw;
  switch (kind) {
    case od::json_type::string:
      if (v.get_string().get(raw)) return std::nullopt;
      return utf8CodePoints(raw);
    case od::json_type::object: {
      od::object o;
      if (v.get_object().get(o) || o.raw_json().get(raw)) return std::nullopt;
      return qint64(raw.size());
    }
    case od::json_type::array: {
      od::array a;
      if (v.get_array().get(a) || a.raw_json().get(raw)) return std::nullopt;
      return qint64(raw.size());
    }
    default: {
      std::string_view token = v.raw_json_token();
      while (!token.empty() && (token.back() == ' ' || token.back() == '\n' || token.back() == '\t' ||
                                token.back() == '\r'))
        token.remove_suffix(1);
      return qint64(token.size());
    }
  }
}

// One member of the line's object into `out`; false when its value does not decode.
bool decodeUsageField(const JsonLineReader& reader, std::string_view key, od::value v, UsageLine& out) {
  bool failed = false;
  if (key == "message") {
    if (auto message = JsonLineReader::object(v)) {
      out.hasMessage = true;
      if (!decodeUsageMessage(reader, *message, out)) return false;
    }
  } else if (key == "type") {
    out.type = reader.string(v, failed);
  } else if (key == "timestamp") {
    out.timestamp = reader.string(v, failed);
  } else if (key == "requestId") {
    out.requestId = reader.string(v, failed);
  } else if (key == "requestSessionId") {
    out.requestSessionId = reader.string(v, failed);
  } else if (key == "cwd") {
    out.cwd = reader.string(v, failed);
  } else if (key == "effort") {
    out.effort = reader.string(v, failed);
  } else if (key == "isSidechain") {
    out.isSidechain = JsonLineReader::flag(v);
  } else if (key == "attributionSkill") {
    out.skill = reader.string(v, failed);
  } else if (key == "attributionAgent") {
    out.agent = reader.string(v, failed);
  } else if (key == "isApiErrorMessage") {
    out.isApiErrorMessage = JsonLineReader::flag(v);
  } else if (key == "toolUseResult") {
    out.toolUseResultSize = toolResultSize(v);
  } else if (key == "aiTitle") {
    out.aiTitle = reader.string(v, failed);
  } else if (key == "agentName") {
    out.agentName = reader.string(v, failed);
  } else if (key == "slug") {
    out.slug = reader.string(v, failed);
  } else if (key == "trackingPath") {
    out.trackingPath = reader.string(v, failed);
  }
  return !failed;
}

}  // namespace

void UsageLine::clear() {
  // The lists keep their capacity: one decoder serves millions of lines.
  std::vector<std::string_view> texts = std::move(blockTexts);
  std::vector<std::string_view> results = std::move(toolResultIds);
  std::vector<McpToolUse> uses = std::move(mcpToolUses);
  *this = UsageLine();
  texts.clear();
  results.clear();
  uses.clear();
  blockTexts = std::move(texts);
  toolResultIds = std::move(results);
  mcpToolUses = std::move(uses);
}

std::optional<std::string> UsageLine::errorText() const {
  if (content == Content::String) return std::string(contentString);
  if (content != Content::Blocks) return std::nullopt;
  std::string joined;
  for (std::size_t i = 0; i < blockTexts.size(); ++i) {
    if (i > 0) joined += ' ';
    joined += blockTexts[i];
  }
  return joined;
}

// The parser grows to several times the longest line it decoded (its structural index takes four
// bytes a byte) and never shrinks: after a line past this size the next shorter line gets a fresh
// parser, so a reading thread does not keep tens of megabytes after one long tool result.
constexpr std::size_t kLongestKeptLine = std::size_t(1) << 20;

struct UsageLineDecoder::State {
  JsonLineReader reader{kUsageRules};
  bool grown = false;  // the parser last decoded a line past kLongestKeptLine
};

UsageLineDecoder::UsageLineDecoder() : state_(std::make_unique<State>()) {}
UsageLineDecoder::~UsageLineDecoder() = default;

bool UsageLineDecoder::decode(std::string_view line, std::size_t readable, UsageLine& out) {
  out.clear();
  // The views of the last line point into the parser; they are invalid from here on anyway.
  if (state_->grown && line.size() <= kLongestKeptLine) state_ = std::make_unique<State>();
  state_->grown = line.size() > kLongestKeptLine;
  const JsonLineReader& reader = state_->reader;
  return state_->reader.read(line, readable, [&](std::string_view key, od::value v) {
    return decodeUsageField(reader, key, v, out);
  });
}

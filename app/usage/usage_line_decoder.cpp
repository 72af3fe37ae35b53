#include "usage/usage_line_decoder.h"

#include <simdjson.h>

#include <limits>

namespace od = simdjson::ondemand;

static_assert(UsageLineDecoder::kPadding >= simdjson::SIMDJSON_PADDING);

namespace {

// A string value, or none for any other type; a malformed string fails the line.
std::optional<std::string_view> usageString(od::value v, bool& failed) {
  od::json_type kind;
  if (v.type().get(kind)) {
    failed = true;
    return std::nullopt;
  }
  if (kind != od::json_type::string) return std::nullopt;
  std::string_view s;
  if (v.get_string().get(s)) {
    failed = true;
    return std::nullopt;
  }
  return s;
}

bool usageBool(od::value v) {
  bool b = false;
  return !v.get_bool().get(b) && b;
}

// The integer part of a JSON number, held at the 64-bit bounds; 0 for any other value.
qint64 usageCount(od::value v) {
  od::json_type kind;
  if (v.type().get(kind) || kind != od::json_type::number) return 0;
  od::number n;
  if (v.get_number().get(n)) return 0;
  switch (n.get_number_type()) {
    case od::number_type::signed_integer:
      return n.get_int64();
    case od::number_type::unsigned_integer: {
      const uint64_t u = n.get_uint64();
      return u > uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                              : qint64(u);
    }
    default:
      return TurnUsage::clampedInteger(n.get_double());
  }
}

bool decodeUsageCounts(od::object usage, TurnUsage::UsageFields& out) {
  for (auto field : usage) {
    std::string_view key;
    if (field.unescaped_key().get(key)) return false;
    od::value v = field.value();
    if (key == "input_tokens") {
      out.inputTokens = usageCount(v);
    } else if (key == "output_tokens") {
      out.outputTokens = usageCount(v);
    } else if (key == "cache_read_input_tokens") {
      out.cacheReadInputTokens = usageCount(v);
    } else if (key == "cache_creation_input_tokens") {
      out.cacheCreationInputTokens = usageCount(v);
    } else if (key == "cache_creation") {
      od::object split;
      if (v.get_object().get(split)) continue;
      out.hasCacheCreation = true;
      for (auto part : split) {
        std::string_view name;
        if (part.unescaped_key().get(name)) return false;
        if (name == "ephemeral_5m_input_tokens") out.ephemeral5mInputTokens = usageCount(part.value());
        else if (name == "ephemeral_1h_input_tokens") out.ephemeral1hInputTokens = usageCount(part.value());
      }
    }
  }
  return true;
}

bool decodeUsageBlock(od::object block, UsageLine& out) {
  bool failed = false;
  std::optional<std::string_view> type, name, id, text, toolUseId;
  for (auto field : block) {
    std::string_view key;
    if (field.unescaped_key().get(key)) return false;
    if (key == "type") type = usageString(field.value(), failed);
    else if (key == "name") name = usageString(field.value(), failed);
    else if (key == "id") id = usageString(field.value(), failed);
    else if (key == "text") text = usageString(field.value(), failed);
    else if (key == "tool_use_id") toolUseId = usageString(field.value(), failed);
    if (failed) return false;
  }
  if (text) out.blockTexts.push_back(*text);
  if (type == "tool_use" && name && name->starts_with("mcp__")) out.mcpToolUses.push_back({*name, id});
  if (type == "tool_result" && toolUseId) out.toolResultIds.push_back(*toolUseId);
  return true;
}

bool decodeUsageContent(od::value v, UsageLine& out) {
  od::json_type kind;
  if (v.type().get(kind)) return false;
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
    if (!decodeUsageBlock(block, out)) return false;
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

bool decodeUsageMessage(od::object message, UsageLine& out) {
  bool failed = false;
  for (auto field : message) {
    std::string_view key;
    if (field.unescaped_key().get(key)) return false;
    od::value v = field.value();
    if (key == "id") {
      out.messageId = usageString(v, failed);
    } else if (key == "model") {
      out.model = usageString(v, failed);
    } else if (key == "usage") {
      od::object usage;
      if (!v.get_object().get(usage)) {
        TurnUsage::UsageFields fields;
        if (!decodeUsageCounts(usage, fields)) return false;
        out.usage = fields;
      }
    } else if (key == "content") {
      if (!decodeUsageContent(v, out)) return false;
    }
    if (failed) return false;
  }
  return true;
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

bool decodeUsageLine(od::object root, UsageLine& out) {
  bool failed = false;
  for (auto field : root) {
    std::string_view key;
    if (field.unescaped_key().get(key)) return false;
    od::value v = field.value();
    if (key == "message") {
      od::object message;
      if (!v.get_object().get(message)) {
        out.hasMessage = true;
        if (!decodeUsageMessage(message, out)) return false;
      }
    } else if (key == "type") {
      out.type = usageString(v, failed);
    } else if (key == "timestamp") {
      out.timestamp = usageString(v, failed);
    } else if (key == "requestId") {
      out.requestId = usageString(v, failed);
    } else if (key == "cwd") {
      out.cwd = usageString(v, failed);
    } else if (key == "effort") {
      out.effort = usageString(v, failed);
    } else if (key == "isSidechain") {
      out.isSidechain = usageBool(v);
    } else if (key == "attributionSkill") {
      out.skill = usageString(v, failed);
    } else if (key == "attributionAgent") {
      out.agent = usageString(v, failed);
    } else if (key == "isApiErrorMessage") {
      out.isApiErrorMessage = usageBool(v);
    } else if (key == "toolUseResult") {
      out.toolUseResultSize = toolResultSize(v);
    } else if (key == "aiTitle") {
      out.aiTitle = usageString(v, failed);
    } else if (key == "slug") {
      out.slug = usageString(v, failed);
    } else if (key == "trackingPath") {
      out.trackingPath = usageString(v, failed);
    }
    if (failed) return false;
  }
  return true;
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

struct UsageLineDecoder::State {
  od::parser parser;
};

UsageLineDecoder::UsageLineDecoder() : state_(std::make_unique<State>()) {}
UsageLineDecoder::~UsageLineDecoder() = default;

bool UsageLineDecoder::decode(std::string_view line, std::size_t readable, UsageLine& out) {
  out.clear();
  od::document doc;
  if (state_->parser.iterate(simdjson::padded_string_view(line.data(), line.size(), readable)).get(doc))
    return false;
  od::object root;
  if (doc.get_object().get(root)) return false;
  return decodeUsageLine(root, out);
}

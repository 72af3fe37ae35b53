#include "transcripts/transcript_record.h"

#include <simdjson.h>

#include "kit/civil_date.h"

#include <cmath>
#include <limits>

namespace od = simdjson::ondemand;

static_assert(TranscriptRecord::kPadding >= simdjson::SIMDJSON_PADDING);

namespace {

bool isLeap(qint64 y) { return (y % 4 == 0 && y % 100 != 0) || y % 400 == 0; }

unsigned daysInMonth(qint64 y, unsigned m) {
  static constexpr unsigned kDays[] = {31, 28, 31, 30, 31, 30, 31, 31, 30, 31, 30, 31};
  return m == 2 && isLeap(y) ? 29 : kDays[m - 1];
}

// Reads `count` ASCII digits at `pos`; -1 when any is not a digit.
int digits(std::string_view s, std::size_t pos, std::size_t count) {
  int value = 0;
  for (std::size_t i = pos; i < pos + count; ++i) {
    if (s[i] < '0' || s[i] > '9') return -1;
    value = value * 10 + (s[i] - '0');
  }
  return value;
}

std::optional<qint64> integerValue(od::value v) {
  od::json_type kind;
  if (v.type().get(kind) || kind != od::json_type::number) return std::nullopt;
  od::number n;
  if (v.get_number().get(n)) return std::nullopt;
  switch (n.get_number_type()) {
    case od::number_type::signed_integer:
      return n.get_int64();
    case od::number_type::unsigned_integer: {
      const uint64_t u = n.get_uint64();
      return u > uint64_t(std::numeric_limits<qint64>::max()) ? std::numeric_limits<qint64>::max()
                                                              : qint64(u);
    }
    default: {
      const double d = std::trunc(n.get_double());
      if (!(d > -9.2e18 && d < 9.2e18)) return std::nullopt;
      return qint64(d);
    }
  }
}

bool isString(od::value v) {
  od::json_type kind;
  return !v.type().get(kind) && kind == od::json_type::string;
}

// The string value, or nothing when the value is of another type; sets `failed` on a decode error.
std::optional<std::string_view> stringValue(od::value v, bool& failed) {
  if (!isString(v)) return std::nullopt;
  std::string_view s;
  if (v.get_string().get(s)) {
    failed = true;
    return std::nullopt;
  }
  return s;
}

// A boolean value; false for any other value.
bool boolValue(od::value v) {
  bool flag = false;
  od::json_type kind;
  return !v.type().get(kind) && kind == od::json_type::boolean && !v.get_bool().get(flag) && flag;
}

QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Walks the fields of an object; `visit(key, value)` returns false on a decode error.
template <typename Visit>
bool eachField(od::object object, Visit&& visit) {
  for (auto result : object) {
    od::field field;
    if (std::move(result).get(field)) return false;
    std::string_view key;
    if (field.unescaped_key().get(key)) return false;
    // The key stays valid: the parser's string buffer only grows until the next document.
    if (!visit(key, field.value())) return false;
  }
  return true;
}

std::optional<od::object> objectValue(od::value v) {
  od::json_type kind;
  if (v.type().get(kind) || kind != od::json_type::object) return std::nullopt;
  od::object object;
  if (v.get_object().get(object)) return std::nullopt;
  return object;
}

bool decodeUsage(od::object object, TranscriptRecord::TokenUsage& usage) {
  return eachField(object, [&](std::string_view key, od::value v) {
    auto take = [&](qint64& slot) {
      slot = integerValue(v).value_or(0);
      return true;
    };
    if (key == "input_tokens") return take(usage.inputTokens);
    if (key == "output_tokens") return take(usage.outputTokens);
    if (key == "cache_read_input_tokens") return take(usage.cacheReadInputTokens);
    if (key == "cache_creation_input_tokens") return take(usage.cacheCreationInputTokens);
    if (key == "cache_creation") {
      auto split = objectValue(v);
      if (!split) return true;
      usage.hasCacheCreation = true;
      return eachField(*split, [&](std::string_view k, od::value n) {
        if (k == "ephemeral_5m_input_tokens") usage.ephemeral5mInputTokens = integerValue(n).value_or(0);
        if (k == "ephemeral_1h_input_tokens") usage.ephemeral1hInputTokens = integerValue(n).value_or(0);
        return true;
      });
    }
    return true;
  });
}

// The raw JSON text of an object value; nothing for any other value.
std::optional<std::string_view> rawObject(od::value v) {
  auto object = objectValue(v);
  if (!object) return std::nullopt;
  std::string_view raw;
  if (object->raw_json().get(raw)) return std::nullopt;
  return raw;
}

struct BlockFields {
  std::string type;
  std::optional<std::string> text;
  std::string id, name, toolUseId;
  std::optional<std::string> input;
};

// Content blocks: every block's "text" feeds the user text; "text"-typed blocks the assistant
// text; with ToolCalls, "tool_use" and "tool_result" blocks feed the tool calls.
bool decodeBlocks(od::array blocks, unsigned parts, std::string& userText, std::string& assistantText,
                  TranscriptRecord& record) {
  const bool toolCalls = parts & TranscriptRecord::ToolCalls;
  bool firstAssistant = true;
  for (auto result : blocks) {
    od::value element;
    if (std::move(result).get(element)) return false;
    auto block = objectValue(element);
    if (!block) continue;
    bool failed = false;
    BlockFields f;
    const bool ok = eachField(*block, [&](std::string_view key, od::value v) {
      auto take = [&](std::string& slot) {
        if (auto t = stringValue(v, failed)) slot = std::string(*t);
      };
      if (key == "type") take(f.type);
      else if (key == "text") { if (auto t = stringValue(v, failed)) f.text = std::string(*t); }
      else if (toolCalls && key == "id") take(f.id);
      else if (toolCalls && key == "name") take(f.name);
      else if (toolCalls && key == "tool_use_id") take(f.toolUseId);
      else if (toolCalls && key == "input") { if (auto raw = rawObject(v)) f.input = std::string(*raw); }
      return !failed;
    });
    if (!ok) return false;
    if (toolCalls && f.type == "tool_use")
      record.toolUses.append({qstr(f.id), qstr(f.name), f.input ? QByteArray::fromStdString(*f.input) : QByteArray("{}")});
    if (toolCalls && f.type == "tool_result" && !f.toolUseId.empty()) record.toolResultIds.append(qstr(f.toolUseId));
    if (!f.text) continue;
    userText += *f.text;
    if (f.type == "text") {
      if (!firstAssistant) assistantText += '\n';
      assistantText += *f.text;
      firstAssistant = false;
    }
  }
  return true;
}

// "permissionDecision": {"decision": ..., "source": ...}
bool decodePermissionDecision(od::object object, TranscriptRecord& record) {
  bool failed = false;
  return eachField(object, [&](std::string_view key, od::value v) {
    if (key == "source") {
      if (auto s = stringValue(v, failed)) record.permissionSource = qstr(*s);
    } else if (key == "decision") {
      if (auto s = stringValue(v, failed)) record.permissionDecision = qstr(*s);
    }
    return !failed;
  });
}

bool decodeMessage(od::object message, unsigned parts, TranscriptRecord& record) {
  bool failed = false;
  std::string userText, assistantText;
  const bool ok = eachField(message, [&](std::string_view key, od::value v) {
    if ((parts & (TranscriptRecord::Texts | TranscriptRecord::ToolCalls)) && key == "content") {
      if (auto s = stringValue(v, failed)) {
        userText = std::string(*s);
      } else if (!failed) {
        od::json_type kind;
        if (!v.type().get(kind) && kind == od::json_type::array) {
          od::array blocks;
          if (v.get_array().get(blocks) || !decodeBlocks(blocks, parts, userText, assistantText, record))
            failed = true;
        }
      }
    } else if (parts & TranscriptRecord::Usage) {
      if (key == "model") {
        if (auto s = stringValue(v, failed)) record.model = qstr(*s);
      } else if (key == "id") {
        if (auto s = stringValue(v, failed)) record.messageId = qstr(*s);
      } else if (key == "usage") {
        if (auto u = objectValue(v)) {
          record.usage.emplace();
          if (!decodeUsage(*u, *record.usage)) failed = true;
        }
      }
    }
    return !failed;
  });
  if (!ok) return false;
  record.userText = qstr(userText);
  record.assistantText = qstr(assistantText).trimmed();
  return true;
}

bool decodeTop(od::object top, unsigned parts, TranscriptRecord& record) {
  bool failed = false;
  return eachField(top, [&](std::string_view key, od::value v) {
    if (key == "type") {
      if (auto s = stringValue(v, failed)) record.type = std::string(*s);
    } else if (key == "timestamp") {
      if (auto s = stringValue(v, failed)) record.atMs = TranscriptRecord::parseTimestamp(*s);
    } else if (key == "isSidechain") {
      record.isSidechain = boolValue(v);
    } else if (key == "rowSource") {
      if (auto s = stringValue(v, failed)) record.rowSource = qstr(*s);
    } else if (key == "isMeta") {
      record.isMeta = boolValue(v);
    } else if ((parts & TranscriptRecord::ToolCalls) && key == "permissionDecision") {
      if (auto d = objectValue(v))
        if (!decodePermissionDecision(*d, record)) failed = true;
    } else if (key == "message") {
      if (auto m = objectValue(v)) {
        record.hasMessage = true;
        if (!decodeMessage(*m, parts, record)) failed = true;
      }
    } else if ((parts & TranscriptRecord::Usage) && key == "requestId") {
      if (auto s = stringValue(v, failed)) record.requestId = qstr(*s);
    } else if ((parts & TranscriptRecord::Titles) && key == "aiTitle") {
      if (auto s = stringValue(v, failed)) record.aiTitle = qstr(*s);
    } else if ((parts & TranscriptRecord::Titles) && key == "summary") {
      if (auto s = stringValue(v, failed)) record.summary = qstr(*s);
    }
    return !failed;
  });
}

}  // namespace

bool TranscriptRecord::isLocalCommand() const {
  return userText.startsWith(QLatin1String("<local-command-")) ||
         userText.startsWith(QLatin1String("<command-name>"));
}

std::optional<qint64> TranscriptRecord::parseTimestamp(std::string_view s) {
  if (s.size() < 20 || s[4] != '-' || s[7] != '-' || s[10] != 'T' || s[13] != ':' || s[16] != ':')
    return std::nullopt;
  const int year = digits(s, 0, 4), month = digits(s, 5, 2), day = digits(s, 8, 2);
  const int hour = digits(s, 11, 2), minute = digits(s, 14, 2), second = digits(s, 17, 2);
  if (year < 0 || month < 1 || month > 12 || day < 1 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 59 || unsigned(day) > daysInMonth(year, unsigned(month)))
    return std::nullopt;
  std::size_t pos = 19;
  qint64 millis = 0;
  if (s[pos] == '.') {
    ++pos;
    const std::size_t first = pos;
    qint64 weight = 100;
    while (pos < s.size() && s[pos] >= '0' && s[pos] <= '9') {
      millis += (s[pos] - '0') * weight;
      weight /= 10;
      ++pos;
    }
    if (pos == first) return std::nullopt;
  }
  qint64 offsetSeconds = 0;
  if (pos < s.size() && s[pos] == 'Z') {
    ++pos;
  } else if (pos + 6 == s.size() && (s[pos] == '+' || s[pos] == '-') && s[pos + 3] == ':') {
    const int oh = digits(s, pos + 1, 2), om = digits(s, pos + 4, 2);
    if (oh < 0 || oh > 23 || om < 0 || om > 59) return std::nullopt;
    offsetSeconds = (s[pos] == '-' ? -1 : 1) * (qint64(oh) * 3600 + om * 60);
    pos += 6;
  } else {
    return std::nullopt;
  }
  if (pos != s.size()) return std::nullopt;
  const qint64 seconds = CivilDate::daysFromCivil(year, unsigned(month), unsigned(day)) * 86400 +
                         qint64(hour) * 3600 + minute * 60 + second - offsetSeconds;
  return seconds * 1000 + millis;
}

struct TranscriptRecord::Decoder::State {
  od::parser parser;
};

TranscriptRecord::Decoder::Decoder() : state_(std::make_unique<State>()) {}
TranscriptRecord::Decoder::~Decoder() = default;

std::optional<TranscriptRecord> TranscriptRecord::Decoder::decode(std::string_view line,
                                                                  std::size_t readable,
                                                                  unsigned parts) {
  od::document doc;
  if (state_->parser.iterate(line.data(), line.size(), readable).get(doc)) return std::nullopt;
  od::json_type kind;
  if (doc.type().get(kind) || kind != od::json_type::object) return std::nullopt;
  od::object top;
  if (doc.get_object().get(top)) return std::nullopt;
  TranscriptRecord record;
  if (!decodeTop(top, parts, record)) return std::nullopt;
  // Trailing bytes after the object mean the line is not one JSON value.
  if (doc.current_location().error() != simdjson::OUT_OF_BOUNDS) return std::nullopt;
  return record;
}

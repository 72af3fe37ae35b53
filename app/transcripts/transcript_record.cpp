#include "transcripts/transcript_record.h"

#include "kit/civil_date.h"
#include "transcripts/json_line_reader.h"

namespace od = simdjson::ondemand;

static_assert(TranscriptRecord::kPadding >= JsonLineReader::kPadding);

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

QString qstr(std::string_view s) { return QString::fromUtf8(s.data(), qsizetype(s.size())); }

// Whether the text holds anything but white space as QString::trimmed() reads it; only a text
// whose first non-space byte is not ASCII is converted to tell.
bool showsText(std::string_view text) {
  for (const char c : text) {
    if (static_cast<unsigned char>(c) >= 0x80) return !qstr(text).trimmed().isEmpty();
    if (c != ' ' && (c < '\t' || c > '\r')) return true;
  }
  return false;
}

// A record is one whole object on its line; a value that is no JSON value reads as absent, and a
// count past the 64-bit range as 0.
constexpr JsonLineReader::Rules kRecordRules{.wholeLine = true, .badValueFails = false, .clampCounts = false};

struct BlockFields {
  std::string type;
  std::optional<std::string> text;
  bool textShows = false;  // with AssistantTextPresence, in place of `text`
  std::string id, name, toolUseId;
  std::optional<std::string> input;
};

// Content blocks: every block's "text" feeds the user text; "text"-typed blocks the assistant
// text; with ToolCalls, "tool_use" and "tool_result" blocks feed the tool calls.
bool decodeBlocks(const JsonLineReader& reader, od::array blocks, unsigned parts, std::string& userText,
                  std::string& assistantText, TranscriptRecord& record) {
  const bool toolCalls = parts & TranscriptRecord::ToolCalls;
  const bool texts = parts & TranscriptRecord::Texts;
  const bool presence = !texts && !toolCalls && (parts & TranscriptRecord::AssistantTextPresence);
  bool firstAssistant = true;
  for (auto result : blocks) {
    od::value element;
    if (std::move(result).get(element)) return false;
    auto block = JsonLineReader::object(element);
    if (!block) continue;
    bool failed = false;
    BlockFields f;
    const bool ok = JsonLineReader::eachField(*block, [&](std::string_view key, od::value v) {
      auto take = [&](std::string& slot) {
        if (auto t = reader.string(v, failed)) slot = std::string(*t);
      };
      if (key == "type") take(f.type);
      else if (key == "text") {
        if (auto t = reader.string(v, failed)) {
          if (presence) f.textShows = showsText(*t);
          else f.text = std::string(*t);
        }
      }
      else if (toolCalls && key == "id") take(f.id);
      else if (toolCalls && key == "name") take(f.name);
      else if (toolCalls && key == "tool_use_id") take(f.toolUseId);
      else if (toolCalls && key == "input") { if (auto raw = JsonLineReader::rawObject(v)) f.input = std::string(*raw); }
      return !failed;
    });
    if (!ok) return false;
    if (toolCalls && f.type == "tool_use")
      record.toolUses.append({qstr(f.id), qstr(f.name), f.input ? QByteArray::fromStdString(*f.input) : QByteArray("{}")});
    if (toolCalls && f.type == "tool_result" && !f.toolUseId.empty()) record.toolResultIds.append(qstr(f.toolUseId));
    if (presence && f.type == "text" && f.textShows) record.hasAssistantText = true;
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
bool decodePermissionDecision(const JsonLineReader& reader, od::object object, TranscriptRecord& record) {
  bool failed = false;
  return JsonLineReader::eachField(object, [&](std::string_view key, od::value v) {
    if (key == "source") {
      if (auto s = reader.string(v, failed)) record.permissionSource = qstr(*s);
    } else if (key == "decision") {
      if (auto s = reader.string(v, failed)) record.permissionDecision = qstr(*s);
    }
    return !failed;
  });
}

bool decodeMessage(const JsonLineReader& reader, od::object message, unsigned parts, TranscriptRecord& record) {
  bool failed = false;
  std::string userText, assistantText;
  const bool ok = JsonLineReader::eachField(message, [&](std::string_view key, od::value v) {
    constexpr unsigned contentParts =
        TranscriptRecord::Texts | TranscriptRecord::ToolCalls | TranscriptRecord::AssistantTextPresence;
    if ((parts & contentParts) && key == "content") {
      if (auto s = reader.string(v, failed)) {
        if (parts & (TranscriptRecord::Texts | TranscriptRecord::ToolCalls)) userText = std::string(*s);
      } else if (!failed && reader.type(v, failed) == od::json_type::array) {
        od::array blocks;
        if (v.get_array().get(blocks) || !decodeBlocks(reader, blocks, parts, userText, assistantText, record))
          failed = true;
      }
    } else if (parts & TranscriptRecord::Usage) {
      if (key == "model") {
        if (auto s = reader.string(v, failed)) record.model = qstr(*s);
      } else if (key == "id") {
        if (auto s = reader.string(v, failed)) record.messageId = qstr(*s);
      } else if (key == "usage") {
        if (auto u = JsonLineReader::object(v)) {
          record.usage = TranscriptRecord::TokenUsage{};  // clang rejects emplace() here
          if (!reader.usage(*u, *record.usage)) failed = true;
        }
      }
    }
    return !failed;
  });
  if (!ok) return false;
  record.userText = qstr(userText);
  record.assistantText = qstr(assistantText).trimmed();
  if (!record.assistantText.isEmpty()) record.hasAssistantText = true;
  return true;
}

// One member of the line's object into `record`; false when its value does not decode.
bool decodeTopField(const JsonLineReader& reader, std::string_view key, od::value v, unsigned parts,
                    TranscriptRecord& record) {
  bool failed = false;
  if (key == "type") {
    if (auto s = reader.string(v, failed)) record.type = std::string(*s);
  } else if (key == "timestamp") {
    if (auto s = reader.string(v, failed)) record.atMs = TranscriptRecord::parseTimestamp(*s);
  } else if (key == "isSidechain") {
    record.isSidechain = JsonLineReader::flag(v);
  } else if (key == "rowSource") {
    if (auto s = reader.string(v, failed)) record.rowSource = qstr(*s);
  } else if (key == "isMeta") {
    record.isMeta = JsonLineReader::flag(v);
  } else if ((parts & TranscriptRecord::ToolCalls) && key == "permissionDecision") {
    if (auto d = JsonLineReader::object(v))
      if (!decodePermissionDecision(reader, *d, record)) failed = true;
  } else if (key == "message") {
    if (auto m = JsonLineReader::object(v)) {
      record.hasMessage = true;
      if (!decodeMessage(reader, *m, parts, record)) failed = true;
    }
  } else if ((parts & TranscriptRecord::Usage) && key == "requestId") {
    if (auto s = reader.string(v, failed)) record.requestId = qstr(*s);
  } else if ((parts & TranscriptRecord::Ids) && key == "uuid") {
    if (auto s = reader.string(v, failed)) record.uuid = qstr(*s);
  } else if ((parts & TranscriptRecord::Titles) && key == "aiTitle") {
    if (auto s = reader.string(v, failed)) record.aiTitle = qstr(*s);
  } else if ((parts & TranscriptRecord::Titles) && key == "summary") {
    if (auto s = reader.string(v, failed)) record.summary = qstr(*s);
  }
  return !failed;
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
  JsonLineReader reader{kRecordRules};
};

TranscriptRecord::Decoder::Decoder() : state_(std::make_unique<State>()) {}
TranscriptRecord::Decoder::~Decoder() = default;

std::optional<TranscriptRecord> TranscriptRecord::Decoder::decode(std::string_view line,
                                                                  std::size_t readable,
                                                                  unsigned parts) {
  TranscriptRecord record;
  const JsonLineReader& reader = state_->reader;
  const bool ok = state_->reader.read(line, readable, [&](std::string_view key, od::value v) {
    return decodeTopField(reader, key, v, parts, record);
  });
  if (!ok) return std::nullopt;
  return record;
}

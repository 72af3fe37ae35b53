#include "report/activity_record_reader.h"

#include <simdjson.h>

#include <cmath>
#include <limits>
#include <string>
#include <unordered_map>

namespace {

using simdjson::dom::element;
using simdjson::dom::element_type;

// A JSON number that is a whole value within [lo, hi]; a fraction or a value out of range is
// not an integer, as for the other readers of these files.
template <typename Int>
std::optional<Int> recordWhole(const element& value) {
  constexpr auto lo = std::numeric_limits<Int>::min();
  constexpr auto hi = std::numeric_limits<Int>::max();
  switch (value.type()) {
    case element_type::INT64: {
      const int64_t n = value.get_int64().value_unsafe();
      if (n < lo || n > hi) return std::nullopt;
      return static_cast<Int>(n);
    }
    case element_type::UINT64: {
      const uint64_t n = value.get_uint64().value_unsafe();
      if (n > static_cast<uint64_t>(hi)) return std::nullopt;
      return static_cast<Int>(n);
    }
    case element_type::DOUBLE: {
      const double d = value.get_double().value_unsafe();
      // hi + 1 is a power of two, exactly representable.
      if (d != std::floor(d) || d < static_cast<double>(lo) || d >= static_cast<double>(hi) + 1.0) return std::nullopt;
      return static_cast<Int>(d);
    }
    default:
      return std::nullopt;
  }
}

std::optional<double> recordDate(const element& value) {
  double d = 0;
  if (value.type() == element_type::STRING || value.type() == element_type::BOOL) return std::nullopt;
  if (value.get_double().get(d) != simdjson::SUCCESS) return std::nullopt;
  return d;
}

// The texts of a log repeat from line to line (session ids, folders, kinds, tools): each is
// converted once and shared, which saves an allocation per field and the memory of a long read.
class RecordTexts {
 public:
  std::optional<QString> text(const element& value) {
    std::string_view utf8;
    if (value.get_string().get(utf8) != simdjson::SUCCESS) return std::nullopt;
    if (utf8.size() > kLongest) return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
    const auto it = seen_.find(utf8);
    if (it != seen_.end()) return it->second;
    if (seen_.size() >= kMostKept) seen_.clear();
    return seen_.emplace(std::string(utf8), QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size())))
        .first->second;
  }

 private:
  static constexpr size_t kLongest = 512;
  static constexpr size_t kMostKept = 4096;
  struct Hash {
    using is_transparent = void;
    size_t operator()(std::string_view text) const { return std::hash<std::string_view>{}(text); }
  };
  std::unordered_map<std::string, QString, Hash, std::equal_to<>> seen_;
};

template <typename Table>
auto recordWord(const element& value, const Table& table) -> decltype(table.find(std::string_view())) {
  std::string_view text;
  if (value.get_string().get(text) != simdjson::SUCCESS) return std::nullopt;
  return table.find(text);
}

// Sets `field` from `value`; false when the value has the wrong type.
template <typename T, typename Parse>
bool setRecordField(std::optional<T>& field, const element& value, Parse parse) {
  if (value.is_null()) {
    field.reset();
    return true;
  }
  field = parse(value);
  return field.has_value();
}

bool readRecordField(ActivityEvent& e, std::string_view key, const element& value, RecordTexts& texts, bool& sawVersion,
                     bool& sawKind) {
  const auto recordText = [&texts](const element& v) { return texts.text(v); };
  if (key == "v") {
    const auto v = recordWhole<int64_t>(value);
    if (!v) return value.is_null();  // a null `v` is no `v`: the line is then no record
    e.version = *v;
    sawVersion = true;
    return true;
  }
  if (key == "k") {
    const auto k = recordText(value);
    if (!k) return value.is_null();
    e.rawKind = *k;
    sawKind = true;
    return true;
  }
  if (key == "at") return setRecordField(e.at, value, recordDate);
  if (key == "sid") return setRecordField(e.sessionId, value, recordText);
  if (key == "pid") return setRecordField(e.pid, value, recordWhole<int32_t>);
  if (key == "cwd") return setRecordField(e.cwd, value, recordText);
  if (key == "name") return setRecordField(e.name, value, recordText);
  if (key == "ph") return setRecordField(e.rawPhase, value, recordText);
  if (key == "src") return setRecordField(e.source, value, [](const element& v) { return recordWord(v, ActivitySources::kRaw); });
  if (key == "from") return setRecordField(e.from, value, recordDate);
  if (key == "to") return setRecordField(e.to, value, recordDate);
  if (key == "why") return setRecordField(e.why, value, [](const element& v) { return recordWord(v, ActivityEvent::kGapReasons); });
  if (key == "st") return setRecordField(e.cockpitState, value, [](const element& v) { return recordWord(v, ActivityEvent::kCockpitStates); });
  if (key == "open")
    return setRecordField(e.decisionOpen, value, [](const element& v) -> std::optional<bool> {
      bool flag = false;
      if (v.get_bool().get(flag) != simdjson::SUCCESS) return std::nullopt;
      return flag;
    });
  if (key == "tool") return setRecordField(e.tool, value, recordText);
  return true;  // unknown keys are ignored
}

}  // namespace

struct ActivityRecordReader::Parser {
  simdjson::dom::parser dom;
  std::string padded;  // the line followed by the parser's padding
  RecordTexts texts;
};

ActivityRecordReader::ActivityRecordReader() : parser_(std::make_unique<Parser>()) {}
ActivityRecordReader::~ActivityRecordReader() = default;

std::optional<ActivityEvent> ActivityRecordReader::read(std::string_view line) {
  std::string& padded = parser_->padded;
  padded.assign(line.data(), line.size());
  padded.resize(line.size() + simdjson::SIMDJSON_PADDING, '\0');
  element root;
  if (parser_->dom.parse(padded.data(), line.size(), false).get(root) != simdjson::SUCCESS) return std::nullopt;
  simdjson::dom::object object;
  if (root.get_object().get(object) != simdjson::SUCCESS) return std::nullopt;
  ActivityEvent event;
  bool sawVersion = false;
  bool sawKind = false;
  for (const simdjson::dom::key_value_pair field : object)
    if (!readRecordField(event, field.key, field.value, parser_->texts, sawVersion, sawKind)) return std::nullopt;
  if (!sawVersion || !sawKind) return std::nullopt;
  return event;
}

#include "report/activity_range_reader.h"

#include <bit>
#include <charconv>
#include <cstdint>
#include <cstring>
#include <optional>

namespace {

constexpr std::string_view kAtKey = "\"at\":";
// Longer lines are read whole every time rather than held as keys.
constexpr size_t kLongestCachedLine = 1024;
constexpr size_t kMostShapes = 4096;

// The number right after the first `"at":` of a line, where the line's own reader is sure to
// read the same double: a whole JSON number token (no space around it, a ',' or '}' after it),
// integers of at most 18 digits read as int64 and converted as the JSON reader converts them,
// fractions and exponents read correctly rounded.
struct AtNumber {
  size_t begin = 0;
  size_t end = 0;
  double value = 0;
};

// The first `"at":` of the line, looked for by its 'a' (rarer in a record than quotes); npos when
// none.
size_t findAtKey(std::string_view line) {
  const char* const data = line.data();
  const size_t n = line.size();
  for (size_t from = 1; from + 4 <= n;) {
    const void* hit = std::memchr(data + from, 'a', n - from - 3);
    if (!hit) return std::string_view::npos;
    const size_t a = static_cast<size_t>(static_cast<const char*>(hit) - data);
    if (data[a - 1] == '"' && data[a + 1] == 't' && data[a + 2] == '"' && data[a + 3] == ':') return a - 1;
    from = a + 1;
  }
  return std::string_view::npos;
}

// A decimal with at most 15 significant digits and 22 after the point is one exact integer over an
// exact power of ten, and one division rounds it correctly; anything else goes to from_chars.
bool shortDecimal(const char* first, const char* last, double& value) {
  static constexpr double kPowers[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                       1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};
  const bool negative = *first == '-';
  if (negative) ++first;
  int64_t mantissa = 0;
  int digits = 0;
  int fraction = -1;
  for (const char* p = first; p < last; ++p) {
    if (*p == '.') {
      fraction = 0;
      continue;
    }
    if (*p < '0' || *p > '9') return false;
    mantissa = mantissa * 10 + (*p - '0');
    if (mantissa != 0 && ++digits > 15) return false;
    if (fraction >= 0 && ++fraction > 22) return false;
  }
  if (fraction < 0) return false;
  value = static_cast<double>(mantissa) / kPowers[fraction];
  if (negative) value = -value;
  return true;
}

std::optional<AtNumber> findAtNumber(std::string_view line) {
  const size_t key = findAtKey(line);
  if (key == std::string_view::npos) return std::nullopt;
  const size_t begin = key + kAtKey.size();
  const size_t n = line.size();
  const auto digit = [&](size_t j) { return j < n && line[j] >= '0' && line[j] <= '9'; };
  size_t i = begin;
  if (i < n && line[i] == '-') ++i;
  if (!digit(i)) return std::nullopt;
  const size_t digitsBegin = i;
  if (line[i] == '0') ++i;
  else
    while (digit(i)) ++i;
  bool whole = true;
  if (i < n && line[i] == '.') {
    ++i;
    if (!digit(i)) return std::nullopt;
    while (digit(i)) ++i;
    whole = false;
  }
  if (i < n && (line[i] == 'e' || line[i] == 'E')) {
    ++i;
    if (i < n && (line[i] == '+' || line[i] == '-')) ++i;
    if (!digit(i)) return std::nullopt;
    while (digit(i)) ++i;
    whole = false;
  }
  if (i >= n || (line[i] != ',' && line[i] != '}')) return std::nullopt;
  const char* first = line.data() + begin;
  const char* last = line.data() + i;
  AtNumber number{begin, i, 0};
  if (whole) {
    if (i - digitsBegin > 18) return std::nullopt;
    int64_t value = 0;
    if (std::from_chars(first, last, value).ptr != last) return std::nullopt;
    number.value = static_cast<double>(value);
  } else if (!shortDecimal(first, last, number.value)) {
    const auto [ptr, ec] = std::from_chars(first, last, number.value);
    if (ec != std::errc() || ptr != last) return std::nullopt;
  }
  return number;
}

// A key stands for every line that spells it with some number: that holds when its one "at" is
// the key before the number, and no escape could spell another key "at".
bool cacheable(std::string_view key) {
  if (key.size() > kLongestCachedLine || key.find('\\') != std::string_view::npos) return false;
  const size_t first = key.find("\"at\"");
  return first != std::string_view::npos && key.find("\"at\"", first + 1) == std::string_view::npos;
}

}  // namespace

ActivityRangeReader::ActivityRangeReader(double since, double until) : since_(since), until_(until) {}

bool ActivityRangeReader::inRange(const ActivityEvent& e, double at) const {
  if (e.from && e.to) return !(*e.to < since_) && !(*e.from > until_);
  return at >= since_ && at <= until_;
}

void ActivityRangeReader::keep(Shape& shape, double at) {
  if (!inRange(shape.event, at)) return;
  if (shape.index < 0) shape.index = kept_.addShape(shape.event);
  kept_.append(static_cast<quint32>(shape.index), at);
}

void ActivityRangeReader::remember(std::string key, ActivityEvent event, double at) {
  if (shapes_.size() >= kMostShapes) shapes_.clear();
  event.at.reset();
  keep(shapes_.emplace(std::move(key), Shape{std::move(event), -1}).first->second, at);
}

void ActivityRangeReader::read(std::string_view line) {
  const std::optional<AtNumber> number = findAtNumber(line);
  if (number) {
    key_.assign(line.data(), number->begin);
    key_.append(line.data() + number->end, line.size() - number->end);
    const auto known = shapes_.find(std::string_view(key_));
    if (known != shapes_.end()) {
      keep(known->second, number->value);
      return;
    }
  }
  std::optional<ActivityEvent> event = reader_.read(line);
  if (!event) return;
  if (number && event->at && std::bit_cast<uint64_t>(*event->at) == std::bit_cast<uint64_t>(number->value) &&
      cacheable(key_)) {
    remember(key_, std::move(*event), number->value);
    return;
  }
  if (event->from && event->to ? inRange(*event, 0) : (event->at && inRange(*event, *event->at)))
    kept_.appendWhole(std::move(*event));
}

// Feeds arbitrary bytes to the two lenient readers of the report's files: as one activity-log line
// and as report.json. Whatever reads must be written back by the writer to a text that reads the
// same value, and the writer's output must itself read. The bytes are also read as a log of lines,
// each followed by a copy with another `at` number, through the range reader, which must give
// what reading each line alone gives.
#include <QByteArray>

#include <bit>
#include <cstdint>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "report/activity_range_reader.h"
#include "report/activity_record_reader.h"
#include "report/activity_record_writer.h"
#include "report/report_prefs_file.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// A text with a lone surrogate cannot survive UTF-8, and the reader never makes one.
bool encodable(const std::optional<QString>& text) { return !text || text->isValidUtf16(); }

void lineRoundTrip(std::string_view line) {
  static ActivityRecordReader reader;
  const std::optional<ActivityEvent> event = reader.read(line);
  if (!event) return;
  check(event->rawKind.isValidUtf16() && encodable(event->sessionId) && encodable(event->cwd) &&
        encodable(event->name) && encodable(event->rawPhase) && encodable(event->tool));
  const std::optional<QByteArray> written = ActivityRecordWriter::write(*event);
  check(written.has_value());  // a read date is always a finite number
  check(!written->contains('\n'));
  const std::optional<ActivityEvent> again = reader.read(std::string_view(written->constData(), static_cast<size_t>(written->size())));
  check(again.has_value() && *again == *event);
}

// The line with the number after its first `"at":` replaced, or nothing.
std::optional<std::string> withOtherAt(std::string_view line) {
  const size_t key = line.find("\"at\":");
  if (key == std::string_view::npos) return std::nullopt;
  const size_t begin = key + 5;
  const size_t end = line.find_first_of(",}", begin);
  if (end == std::string_view::npos) return std::nullopt;
  return std::string(line.substr(0, begin)) + "12.5" + std::string(line.substr(end));
}

bool sameDate(const std::optional<double>& a, const std::optional<double>& b) {
  return a.has_value() == b.has_value() && (!a || std::bit_cast<uint64_t>(*a) == std::bit_cast<uint64_t>(*b));
}

void rangeMatchesLines(std::string_view bytes) {
  std::vector<std::string> lines;
  for (size_t from = 0; from <= bytes.size();) {
    size_t end = bytes.find('\n', from);
    if (end == std::string_view::npos) end = bytes.size();
    const std::string_view line = bytes.substr(from, end - from);
    lines.emplace_back(line);
    if (const auto other = withOtherAt(line)) lines.push_back(*other);
    from = end + 1;
  }
  constexpr double since = -1e308, until = 1e308;
  const auto inRange = [&](const ActivityEvent& e) {
    if (e.from && e.to) return !(*e.to < since) && !(*e.from > until);
    return e.at && *e.at >= since && *e.at <= until;
  };
  ActivityRecordReader alone;
  std::vector<ActivityEvent> expected;
  for (const std::string& line : lines)
    if (std::optional<ActivityEvent> e = alone.read(line); e && inRange(*e)) expected.push_back(*e);
  ActivityRangeReader range(since, until);
  for (const std::string& line : lines) range.read(line);
  const ActivityEvents got = range.take();
  check(got.size() == static_cast<qsizetype>(expected.size()));
  for (qsizetype i = 0; i < got.size(); ++i) {
    const ActivityEvent e = got.at(i);
    const ActivityEvent& want = expected[static_cast<size_t>(i)];
    check(e == want && sameDate(e.at, want.at) && sameDate(e.from, want.from) && sameDate(e.to, want.to));
  }
}

void prefsRoundTrip(const QByteArray& bytes) {
  const std::optional<TimeboxSpec> box = ReportPrefsFile::decode(bytes);
  if (!box) return;
  const std::optional<TimeboxSpec> again = ReportPrefsFile::decode(ReportPrefsFile::encode(*box));
  check(again.has_value() && *again == *box);
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const char* bytes = reinterpret_cast<const char*>(data);
  lineRoundTrip(std::string_view(bytes, size));
  rangeMatchesLines(std::string_view(bytes, size));
  prefsRoundTrip(QByteArray(bytes, static_cast<qsizetype>(size)));
  return 0;
}

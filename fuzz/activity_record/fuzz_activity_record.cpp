// Feeds arbitrary bytes to the two lenient readers of the report's files: as one activity-log line
// and as report.json. Whatever reads must be written back by the writer to a text that reads the
// same value, and the writer's output must itself read.
#include <QByteArray>

#include <cstdint>
#include <cstdlib>
#include <string_view>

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
  prefsRoundTrip(QByteArray(bytes, static_cast<qsizetype>(size)));
  return 0;
}

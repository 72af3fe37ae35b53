#include "report/report_prefs.h"

#include <QFile>
#include <QFileInfo>
#include <optional>

#include "report/report_prefs_file.h"
#include "kit/bounded_file.h"
#include "kit/atomic_file_writer.h"
#include "kit/paths.h"

namespace {
constexpr int kMinutesPerDay = 1440;
}  // namespace

ReportPrefs& ReportPrefs::shared() {
  static ReportPrefs* instance = new ReportPrefs;  // lives to the end of the process
  return *instance;
}

ReportPrefs::ReportPrefs(const QString& path, QObject* parent) : QObject(parent), path_(path) {
  Paths::makePrivateDirectory(QFileInfo(path_).absolutePath());
  std::optional<TimeboxSpec> stored;
  if (const auto bytes = BoundedFile::readStoreSettingAside(path_, BoundedFile::kStoreFileLimit))
    stored = ReportPrefsFile::decode(*bytes);
  // A box whose start is not before its end, or whose ends are no times of day, would never exist:
  // the default stands in for it.
  if (stored && !(0 <= stored->startMinute && stored->startMinute < stored->endMinute && stored->endMinute < kMinutesPerDay))
    stored.reset();
  // Through the setter, so a valid box that is not the default is written back in this form.
  setTimebox(stored.value_or(TimeboxSpec::standard()));
}

QString ReportPrefs::defaultPath() {
  Paths::ensureStateDirectory();
  return Paths::stateFile(QStringLiteral("report.json"));
}

void ReportPrefs::setTimebox(const TimeboxSpec& timebox) {
  if (timebox == timebox_) return;
  timebox_ = timebox;
  Q_EMIT timeboxChanged(timebox_);
  save();
}

void ReportPrefs::save() const {
  // A failure leaves the file as it was; the box holds in memory for the rest of the run.
  AtomicFileWriter::write(path_, ReportPrefsFile::encode(timebox_));
}

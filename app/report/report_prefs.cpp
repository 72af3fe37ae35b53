#include "report/report_prefs.h"

#include <QFile>
#include <QFileInfo>
#include <QJsonDocument>
#include <QJsonObject>

#include "support/kit/atomic_file_writer.h"
#include "support/kit/ordered_json_writer.h"
#include "support/kit/paths.h"

ReportPrefs& ReportPrefs::shared() {
  static ReportPrefs* instance = new ReportPrefs;  // lives to the end of the process
  return *instance;
}

ReportPrefs::ReportPrefs(const QString& path, QObject* parent) : QObject(parent), path_(path) {
  Paths::makePrivateDirectory(QFileInfo(path_).absolutePath());
  QFile file(path_);
  std::optional<TimeboxSpec> stored;
  if (file.open(QIODevice::ReadOnly)) stored = decode(file.readAll());
  // A box whose start is not before its end would never exist: the default stands in for it.
  if (stored && stored->startMinute >= stored->endMinute) stored.reset();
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

std::optional<TimeboxSpec> ReportPrefs::decode(const QByteArray& bytes) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonValue box = document.object().value(QStringLiteral("timebox"));
  if (!box.isObject()) return std::nullopt;
  return TimeboxSpec::decode(box.toObject());
}

QByteArray ReportPrefs::encode(const TimeboxSpec& timebox) {
  return OrderedJsonWriter().raw("timebox", timebox.encode()).finish();
}

void ReportPrefs::save() const {
  // A failure leaves the file as it was; the box holds in memory for the rest of the run.
  AtomicFileWriter::write(path_, encode(timebox_));
}

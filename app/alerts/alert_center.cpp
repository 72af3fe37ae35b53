#include "alerts/alert_center.h"

#include <QFile>
#include <QTimeZone>
#include <algorithm>

#include "vault/env_redactor.h"
#include "kit/atomic_file_writer.h"
#include "kit/bounded_file.h"
#include "kit/corrupt_store.h"
#include "kit/json_lines_writer.h"
#include "kit/paths.h"
#include "kit/test_host.h"

namespace {

std::optional<QString>& alertFileOverride() {
  static std::optional<QString> path;
  return path;
}

}  // namespace

AlertCenter& AlertCenter::shared() {
  static AlertCenter* center = new AlertCenter();
  return *center;
}

AlertCenter::AlertCenter(std::function<QDateTime()> clock, QObject* parent)
    : QObject(parent), clock_(std::move(clock)), path_(file()) {
  load();
}

void AlertCenter::setFileOverride(const std::optional<QString>& path) { alertFileOverride() = path; }

QString AlertCenter::file() {
  if (alertFileOverride()) return *alertFileOverride();
  if (TestHost::isRunning()) return TestHost::scratchFile(QStringLiteral("alerts.jsonl"));
  // Made every time, so that a folder removed while the app runs comes back; failures are silent.
  Paths::ensureStateDirectory();
  return Paths::stateFile(QStringLiteral("alerts.jsonl"));
}

QDateTime AlertCenter::now() const { return clock_ ? clock_() : QDateTime::currentDateTimeUtc(); }

int AlertCenter::unreadCount() const {
  return static_cast<int>(std::count_if(events_.cbegin(), events_.cend(), [](const AlertEvent& e) { return !e.readAt; }));
}

void AlertCenter::load() {
  // A FIFO or link is renamed aside: the appends that follow create a plain file.
  const std::optional<QByteArray> bytes = BoundedFile::readStoreSettingAside(path_, BoundedFile::kStoreFileLimit);
  if (!bytes) return;
  int skipped = 0;
  const QList<AlertEvent> decoded = AlertEvent::parseFile(*bytes, &skipped);
  holdsUnreadLines_ = skipped > 0;
  const QDateTime cutoff = now().addSecs(-kRetentionSeconds);
  QList<AlertEvent> kept;
  kept.reserve(decoded.size());
  std::copy_if(decoded.cbegin(), decoded.cend(), std::back_inserter(kept),
               [&](const AlertEvent& event) { return event.at >= cutoff; });
  setEvents(kept);
  // Bad lines alone never cause a write: only events the cut dropped do.
  if (kept.size() != decoded.size()) rewrite();
}

void AlertCenter::rewrite() {
  // The lines the load could not read would vanish with this rewrite: a copy keeps them.
  if (holdsUnreadLines_) {
    const QString aside = CorruptStore::copyAside(path_);
    if (aside.isEmpty()) return;  // no copy, no rewrite: the events stay in memory this run
    holdsUnreadLines_ = false;
    CorruptStore::notifyOnce(path_, aside);
  }
  AtomicFileWriter::write(path_, AlertEvent::fileBytes(events_));
}

void AlertCenter::setEvents(const QList<AlertEvent>& events) {
  if (events == events_) return;
  events_ = events;
  Q_EMIT eventsChanged();
}

void AlertCenter::record(AlertKind kind, const QString& message) {
  const AlertEvent event{QUuid::createUuid(), now(), kind, EnvRedactor::redact(message), std::nullopt};
  events_.append(event);
  Q_EMIT eventsChanged();
  JsonLinesWriter::append(path_, event.toJsonLine());
}

void AlertCenter::markAllRead() {
  const QDateTime moment = now();
  bool changed = false;
  for (AlertEvent& event : events_) {
    if (event.readAt) continue;
    event.readAt = moment;
    changed = true;
  }
  if (!changed) return;
  Q_EMIT eventsChanged();
  rewrite();
}

void AlertCenter::clearAll() {
  setEvents({});
  QFile::remove(path_);
}

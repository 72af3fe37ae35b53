#include "groups/lease_store.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>

#include "kit/bounded_file.h"
#include "kit/atomic_file_writer.h"
#include "kit/text/iso_date.h"
#include "kit/paths.h"

LeaseStore::LeaseStore(QString file, Clock clock, QObject* parent)
    : QObject(parent),
      file_(std::move(file)),
      clock_(clock ? std::move(clock) : Clock([] { return QDateTime::currentDateTimeUtc(); })) {
  load();
}

QString LeaseStore::defaultFile() { return Paths::stateFile(QStringLiteral("leases.json")); }

LeaseStore& LeaseStore::shared() {
  static LeaseStore* store = new LeaseStore(defaultFile());
  return *store;
}

void LeaseStore::load() {
  const std::optional<QByteArray> bytes = BoundedFile::readStoreSettingAside(file_, BoundedFile::kStoreFileLimit);
  if (!bytes) return;
  const QJsonDocument document = QJsonDocument::fromJson(*bytes);
  if (!document.isObject()) return;
  QMap<QString, Lease> loaded;
  const QJsonObject o = document.object();
  for (auto it = o.begin(); it != o.end(); ++it) {
    auto lease = Lease::fromJson(it.value());
    if (!lease) return;
    loaded.insert(it.key(), std::move(*lease));
  }
  const QDateTime now = clock_();
  loaded.removeIf([&](const auto& entry) { return entry.value().expiresAt <= now; });
  leases_ = std::move(loaded);
}

void LeaseStore::setLeases(const QMap<QString, Lease>& leases) {
  if (leases == leases_) return;
  leases_ = leases;
  Q_EMIT leasesChanged();
}

QString LeaseStore::normalize(const QString& resource) {
  const QString trimmed = resource.trimmed();
  if (!trimmed.startsWith(u'/')) return trimmed;
  return QDir::cleanPath(trimmed);
}

void LeaseStore::save() {
  QJsonObject o;
  for (auto it = leases_.cbegin(); it != leases_.cend(); ++it) o.insert(it.key(), it.value().toJson());
  AtomicFileWriter::write(file_, QJsonDocument(o).toJson(QJsonDocument::Compact));
}

void LeaseStore::prune(const QSet<QString>& liveIds, const QDateTime& now) {
  QMap<QString, Lease> kept = leases_;
  kept.removeIf([&](const auto& entry) {
    return entry.value().expiresAt <= now || !liveIds.contains(entry.value().sessionId);
  });
  if (kept.size() == leases_.size()) return;
  setLeases(kept);
  save();
}

QList<Lease> LeaseStore::active(const QSet<QString>& liveIds, const QDateTime& now) {
  prune(liveIds, now);
  QList<Lease> out = leases_.values();
  std::stable_sort(out.begin(), out.end(),
                   [](const Lease& a, const Lease& b) { return a.acquiredAt < b.acquiredAt; });
  return out;
}

bool LeaseStore::release(const QString& resource, const QString& sessionId) {
  const QString name = normalize(resource);
  const auto it = leases_.constFind(name);
  if (it == leases_.cend() || it->sessionId != sessionId) return false;
  QMap<QString, Lease> kept = leases_;
  kept.remove(name);
  setLeases(kept);
  save();
  return true;
}

LeaseStore::Outcome LeaseStore::acquire(const QString& resource, const QString& sessionId, const QString& holder,
                                        const QString& reason, qint64 ttlSeconds, const QSet<QString>& liveIds,
                                        const QDateTime& now) {
  const QString name = normalize(resource);
  prune(liveIds, now);
  const auto existing = leases_.constFind(name);
  const bool held = existing != leases_.cend();
  if (held && existing->sessionId != sessionId && existing->expiresAt > now)
    return Outcome{Outcome::Kind::denied, *existing};
  const bool renewal = held && existing->sessionId == sessionId;
  const QDateTime stamp = IsoDate::wholeSeconds(now);
  const qint64 span = std::clamp(ttlSeconds, kMinSeconds, kMaxSeconds);
  Lease lease{name, sessionId, holder, reason, renewal ? existing->acquiredAt : stamp, stamp.addSecs(span)};
  QMap<QString, Lease> next = leases_;
  next.insert(name, lease);
  setLeases(next);
  save();
  return Outcome{renewal ? Outcome::Kind::renewed : Outcome::Kind::granted, lease};
}

// Advisory leases agents take on named resources, kept in ~/.ambrel/leases.json. A lease blocks
// nothing: a second session asking is told who holds it. Lapsed leases and leases of ended
// sessions are pruned before any answer about holders. Main thread only.
#pragma once

#include <QDateTime>
#include <QList>
#include <QMap>
#include <QObject>
#include <QSet>
#include <QString>
#include <functional>

#include "groups/lease.h"

class LeaseStore : public QObject {
  Q_OBJECT

 public:
  using Clock = std::function<QDateTime()>;

  struct Outcome {
    enum class Kind { granted, renewed, denied };
    Kind kind = Kind::granted;
    Lease lease;  // the new lease, or for `denied` the holder's
    bool operator==(const Outcome&) const = default;
  };

  static constexpr qint64 kMinSeconds = 30;
  static constexpr qint64 kMaxSeconds = 1800;
  static constexpr qint64 kDefaultSeconds = 300;

  // Loads the file, keeping only leases not yet lapsed by the clock; loading writes nothing.
  explicit LeaseStore(QString file, Clock clock = {}, QObject* parent = nullptr);
  static LeaseStore& shared();
  static QString defaultFile();

  const QMap<QString, Lease>& leases() const { return leases_; }
  void setLeases(const QMap<QString, Lease>& leases);

  // Trimmed; a name beginning with "/" is a path, cleaned lexically (no link resolution).
  static QString normalize(const QString& resource);

  void prune(const QSet<QString>& liveIds, const QDateTime& now);
  QList<Lease> active(const QSet<QString>& liveIds, const QDateTime& now);
  bool release(const QString& resource, const QString& sessionId);
  Outcome acquire(const QString& resource, const QString& sessionId, const QString& holder,
                  const QString& reason, qint64 ttlSeconds, const QSet<QString>& liveIds, const QDateTime& now);
  void save();

 Q_SIGNALS:
  void leasesChanged();

 private:
  void load();

  QString file_;
  Clock clock_;
  QMap<QString, Lease> leases_;
};

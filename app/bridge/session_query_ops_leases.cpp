// The lease_acquire, lease_release and lease_status replies: advisory leases on named resources,
// held by agent session id, lapsing at their expiry or when their session ends.
#include <QJsonArray>

#include "bridge/session_query_ops.h"
#include "groups/lease_store.h"
#include "kit/debug_log.h"

namespace {

const QString kUnidentified = QStringLiteral("could not identify the calling session, so a lease cannot be granted");
const QString kGrantedNote = QStringLiteral(
    "advisory: others can see you hold this, but nothing stops them. Release with `lease_release` as soon as "
    "you are done.");
const QString kDeniedNote = QStringLiteral(
    "not an error — work on something else, or ask the holder. It frees up on its own when the TTL runs out or "
    "that session ends.");

// Whole seconds from `now` (a fresh reading of the clock), truncated toward zero and never below 0.
qint64 expiresInSeconds(const Lease& lease, const QDateTime& now) {
  return std::max<qint64>(0, now.msecsTo(lease.expiresAt) / 1000);
}

QJsonObject leaseRow(const Lease& lease, const QDateTime& now) {
  return {{QLatin1String("resource"), lease.resource},
          {QLatin1String("holder"), lease.holder},
          {QLatin1String("reason"), lease.reason},
          {QLatin1String("expires_in_s"), expiresInSeconds(lease, now)}};
}

qint64 ttlSeconds(const QJsonValue& value) {
  const double asked = value.isDouble() ? value.toDouble() : double(LeaseStore::kDefaultSeconds);
  return qint64(std::clamp(asked, double(LeaseStore::kMinSeconds), double(LeaseStore::kMaxSeconds)));
}

}  // namespace

QSet<QString> SessionQueryOps::liveIds() const {
  QSet<QString> ids;
  for (const LiveSession& session : live_) ids.insert(session.sessionId);
  return ids;
}

QJsonObject SessionQueryOps::leasePayload(const QString& op, const std::optional<SessionCard>& caller,
                                          const QJsonObject& obj) {
  LeaseStore* store = leases();
  const QSet<QString> live = liveIds();
  const QString resource = textValue(obj.value(QLatin1String("resource"))).value_or(QString()).trimmed();
  const auto clock = [this] { return neighbours_.now ? neighbours_.now() : QDateTime::currentDateTimeUtc(); };
  const QDateTime now = clock();

  if (op == QLatin1String("lease_status")) {
    if (resource.isEmpty()) {
      QJsonArray rows;
      if (store)
        for (const Lease& lease : store->active(live, now)) rows.append(leaseRow(lease, clock()));
      return {{QLatin1String("leases"), rows},
              {QLatin1String("note"), QStringLiteral("advisory only: these are declarations of intent, not locks")}};
    }
    const QString key = LeaseStore::normalize(resource);
    if (store) store->prune(live, now);
    if (store)
      if (const auto held = store->leases().constFind(key); held != store->leases().cend())
        return {{QLatin1String("resource"), held->resource},
                {QLatin1String("held"), true},
                {QLatin1String("holder"), leaseRow(*held, clock())}};
    return {{QLatin1String("resource"), key}, {QLatin1String("held"), false}};
  }

  if (!caller) return error(kUnidentified);
  if (resource.isEmpty()) return error(QStringLiteral("missing `resource`"));
  const QString key = LeaseStore::normalize(resource);

  if (op == QLatin1String("lease_release")) {
    if (store && store->release(key, caller->sessionId))
      return {{QLatin1String("ok"), true}, {QLatin1String("resource"), key}, {QLatin1String("released"), true}};
    return {{QLatin1String("ok"), false},
            {QLatin1String("resource"), key},
            {QLatin1String("note"), QStringLiteral("you did not hold this — only the holder can release it")}};
  }

  const QString reason = textValue(obj.value(QLatin1String("reason"))).value_or(QString()).trimmed();
  if (reason.isEmpty()) return error(QStringLiteral("missing `reason` — whoever gets denied needs to know what for"));
  if (!store) return error(kUnidentified);
  const QString holder = caller->displayName();
  const LeaseStore::Outcome outcome =
      store->acquire(key, caller->sessionId, holder, reason, ttlSeconds(obj.value(QLatin1String("ttl_s"))), live, now);
  if (outcome.kind == LeaseStore::Outcome::Kind::denied)
    return {{QLatin1String("ok"), true},
            {QLatin1String("granted"), false},
            {QLatin1String("resource"), outcome.lease.resource},
            {QLatin1String("held_by"), leaseRow(outcome.lease, clock())},
            {QLatin1String("note"), kDeniedNote}};
  DebugLog::event(QStringLiteral("lease_granted"),
                  {{QStringLiteral("recurso"), outcome.lease.resource}, {QStringLiteral("dono"), holder}});
  return {{QLatin1String("ok"), true},
          {QLatin1String("granted"), true},
          {QLatin1String("resource"), outcome.lease.resource},
          {QLatin1String("expires_in_s"), expiresInSeconds(outcome.lease, clock())},
          {QLatin1String("note"), kGrantedNote}};
}

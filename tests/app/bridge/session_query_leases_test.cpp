#include <QJsonArray>
#include <gtest/gtest.h>

#include <functional>

#include "agent_tools_rig.h"

namespace {

using tools::request;

const QString kUnidentified = QStringLiteral("could not identify the calling session, so a lease cannot be granted");
const QString kDeniedNote = QStringLiteral(
    "not an error — work on something else, or ask the holder. It frees up on its own when the TTL runs out or "
    "that session ends.");

QJsonObject acquire(tools::Rig& rig, const LiveSession* caller, const QString& resource, const QString& reason,
                    std::optional<QJsonValue> ttl = std::nullopt) {
  QJsonObject r = request("lease_acquire", {{"resource", resource}, {"reason", reason}});
  if (ttl) r.insert(QStringLiteral("ttl_s"), *ttl);
  return rig.ask(r, caller);
}

qint64 span(const Lease& lease) { return lease.acquiredAt.secsTo(lease.expiresAt); }

TEST(SessionQueryLeases, RequestsThatCannotTakeALease) {
  tools::Rig rig;
  struct Case {
    const char* what;
    const char* op;
    const LiveSession* caller;
    QJsonObject keys;
    QString error;
  };
  const Case cases[] = {
      {"acquire from no proved caller", "lease_acquire", nullptr, {{"resource", "a"}, {"reason", "r"}}, kUnidentified},
      {"release from no proved caller", "lease_release", nullptr, {{"resource", "a"}}, kUnidentified},
      {"no resource", "lease_acquire", &rig.alpha, {{"reason", "r"}}, "missing `resource`"},
      {"a blank resource", "lease_release", &rig.alpha, {{"resource", " \n"}}, "missing `resource`"},
      {"no reason", "lease_acquire", &rig.alpha, {{"resource", "a"}}, "missing `reason` — whoever gets denied needs to know what for"},
      {"a blank reason", "lease_acquire", &rig.alpha, {{"resource", "a"}, {"reason", " \t"}},
       "missing `reason` — whoever gets denied needs to know what for"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    QJsonObject r = c.keys;
    r.insert(QStringLiteral("op"), QLatin1String(c.op));
    const QJsonObject reply = rig.ask(r, c.caller);
    EXPECT_EQ(reply, (QJsonObject{{"error", c.error}}));
  }
  EXPECT_TRUE(rig.leases.leases().isEmpty());
  EXPECT_EQ(rig.ask(request("lease_status"), nullptr),
            (QJsonObject{{"leases", QJsonArray{}}, {"note", "advisory only: these are declarations of intent, not locks"}}));
}

TEST(SessionQueryLeases, OneHolderPerResourceUntilReleaseOrItsSessionEnds) {
  tools::Rig rig;
  const QJsonObject granted =
      acquire(rig, &rig.alpha, QStringLiteral(" /src/app/../app/main.cpp\n"), QStringLiteral("refactor"));
  EXPECT_EQ(granted[QStringLiteral("ok")], true);
  EXPECT_EQ(granted[QStringLiteral("granted")], true);
  EXPECT_EQ(granted[QStringLiteral("resource")], QStringLiteral("/src/app/main.cpp"));
  // Stamped in whole seconds, counted from the clock when the answer is made: 299.4 s left of 300.
  EXPECT_EQ(granted[QStringLiteral("expires_in_s")].toInteger(), 299);
  EXPECT_TRUE(granted[QStringLiteral("note")].toString().startsWith(QStringLiteral("advisory: others can see you")));

  // The same path written differently, asked by anyone, ten seconds on.
  rig.now = rig.now.addSecs(10);
  const QJsonObject status =
      rig.ask(request("lease_status", {{"resource", "/src/./app/main.cpp/"}}), nullptr);
  EXPECT_EQ(status[QStringLiteral("held")], true);
  EXPECT_EQ(status[QStringLiteral("resource")], QStringLiteral("/src/app/main.cpp"));
  const QJsonObject row = status[QStringLiteral("holder")].toObject();
  EXPECT_EQ(row[QStringLiteral("holder")], QStringLiteral("alpha"));
  EXPECT_EQ(row[QStringLiteral("reason")], QStringLiteral("refactor"));
  EXPECT_EQ(row[QStringLiteral("expires_in_s")].toInteger(), 289);
  EXPECT_EQ(rig.ask(request("lease_status", {{"resource", "other"}}), nullptr),
            (QJsonObject{{"resource", "other"}, {"held", false}}));

  // A second session is denied, and told who holds it; the lease is unchanged.
  const Lease before = rig.leases.leases().value(QStringLiteral("/src/app/main.cpp"));
  const QJsonObject denied = acquire(rig, &rig.beta, QStringLiteral("/src/app/main.cpp"), QStringLiteral("mine"));
  EXPECT_EQ(denied[QStringLiteral("ok")], true);
  EXPECT_EQ(denied[QStringLiteral("granted")], false);
  EXPECT_EQ(denied[QStringLiteral("held_by")][QStringLiteral("holder")], QStringLiteral("alpha"));
  EXPECT_EQ(denied[QStringLiteral("note")], kDeniedNote);
  EXPECT_EQ(rig.leases.leases().value(QStringLiteral("/src/app/main.cpp")), before);

  // Only the holder releases.
  EXPECT_EQ(rig.ask(request("lease_release", {{"resource", "/src/app/main.cpp"}}), &rig.beta),
            (QJsonObject{{"ok", false},
                         {"resource", "/src/app/main.cpp"},
                         {"note", "you did not hold this — only the holder can release it"}}));
  EXPECT_TRUE(rig.leases.leases().contains(QStringLiteral("/src/app/main.cpp")));

  // Once alpha's session is no longer live, beta gets it.
  rig.handler->setCachedLive({rig.beta});
  EXPECT_EQ(acquire(rig, &rig.beta, QStringLiteral("/src/app/main.cpp"), QStringLiteral("mine"))[QStringLiteral("granted")], true);
  EXPECT_EQ(rig.ask(request("lease_release", {{"resource", "/src/app/main.cpp"}}), &rig.beta),
            (QJsonObject{{"ok", true}, {"resource", "/src/app/main.cpp"}, {"released", true}}));
  EXPECT_TRUE(rig.leases.leases().isEmpty());
}

TEST(SessionQueryLeases, TimeToLiveRenewalAndOrder) {
  tools::Rig rig;
  struct Case {
    const char* resource;
    std::optional<QJsonValue> ttl;
    qint64 seconds;
  };
  const Case cases[] = {
      {"short", 10, 30}, {"long", 100000, 1800}, {"text", QStringLiteral("600"), 300},
      {"negative", -5, 30}, {"fraction", 45.9, 45}, {"absent", std::nullopt, 300},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.resource);
    ASSERT_EQ(acquire(rig, &rig.alpha, QLatin1String(c.resource), QStringLiteral("r"), c.ttl)[QStringLiteral("granted")], true);
    EXPECT_EQ(span(rig.leases.leases().value(QLatin1String(c.resource))), c.seconds);
  }

  // A renewal keeps the first acquiredAt, takes the new reason and starts the new ttl from now.
  QMap<QString, Lease> aged = rig.leases.leases();
  aged[QStringLiteral("short")].acquiredAt = aged[QStringLiteral("short")].acquiredAt.addSecs(-20);
  rig.leases.setLeases(aged);
  const QDateTime first = aged[QStringLiteral("short")].acquiredAt;
  // The new ttl runs from the renewal's whole second, its seconds left from the clock's reading.
  const QJsonObject renewed = acquire(rig, &rig.alpha, QStringLiteral("short"), QStringLiteral("again"), 600);
  EXPECT_EQ(renewed[QStringLiteral("granted")], true);
  EXPECT_EQ(renewed[QStringLiteral("expires_in_s")].toInteger(), 599);
  const Lease lease = rig.leases.leases().value(QStringLiteral("short"));
  EXPECT_EQ(lease.acquiredAt, first);
  EXPECT_EQ(lease.reason, QStringLiteral("again"));

  const QJsonArray rows = rig.ask(request("lease_status"), &rig.beta)[QStringLiteral("leases")].toArray();
  ASSERT_EQ(rows.size(), 6);
  EXPECT_EQ(rows[0][QStringLiteral("resource")], QStringLiteral("short"));  // acquired earliest
  EXPECT_EQ(QJsonObject(rows[0].toObject()).keys(), (QStringList{"expires_in_s", "holder", "reason", "resource"}));

  // An expired lease not yet pruned is still released by its holder.
  QMap<QString, Lease> lapsed = rig.leases.leases();
  lapsed[QStringLiteral("long")].expiresAt = rig.now.addSecs(-5);
  rig.leases.setLeases(lapsed);
  EXPECT_EQ(rig.ask(request("lease_release", {{"resource", "long"}}), &rig.alpha)[QStringLiteral("released")], true);
}

}  // namespace

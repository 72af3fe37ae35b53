// The phone server's inputs that the phone benches share: 50 cards with their process samples,
// 20 alerts, 5 open decisions and a usage burn, and `count` worktree rows.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QUuid>

#include "cockpit/card_fleet.h"
#include "phone/mobile_snapshot_assembler.h"

namespace benchphone {

inline MobileSnapshotAssembler::Sources sources() {
  const QDateTime now = QDateTime::currentDateTimeUtc();
  FleetSnapshot fleet;
  QHash<QUuid, ProcessSample> samples;
  for (int i = 0; i < 50; ++i) {
    FleetRow row;
    row.cardId = QUuid::createUuid();
    row.name = QStringLiteral("Agent %1").arg(i);
    row.project = QStringLiteral("project-%1").arg(i % 7);
    row.elapsed = 30.5 * i;
    row.detail = QStringLiteral("approve the plan for step %1").arg(i);
    fleet.rows.append(row);
    samples.insert(row.cardId, {quint64(200 + i) * 1'048'576, 0.02 * i});
  }
  QList<AlertEvent> alerts;
  for (int i = 0; i < 20; ++i)
    alerts.append({QUuid::createUuid(), now.addSecs(-i * 60), AlertKind::sessionFinished,
                   QStringLiteral("Agent %1 finished its turn").arg(i), {}});
  QList<PendingDecision> pending;
  for (int i = 0; i < 5; ++i) {
    PendingDecision d;
    d.id = QUuid::createUuid();
    d.cwd = QStringLiteral("/home/dev/src/project-%1").arg(i);
    d.toolName = QStringLiteral("Bash");
    d.summary = QStringLiteral("npm run build -- --filter package-%1").arg(i);
    d.receivedAt = now;
    pending.append(d);
  }
  MobileSnapshotAssembler::Sources s;
  s.fleet = [fleet](const QDateTime&) { return fleet; };
  s.samples = [samples] { return samples; };
  s.fleetUsage = [] { return std::optional<CardFleet::FleetUsage>({12000, 80}); };
  s.alerts = [alerts] { return alerts; };
  s.unreadAlerts = [] { return 20; };
  s.pending = [pending] { return pending; };
  s.burn = [] { return std::optional<UsageBurn>(UsageBurn{42, 0.5, 1800.0}); };
  return s;
}

inline QList<MobileWorktreeRow> worktrees(int count) {
  QList<MobileWorktreeRow> rows;
  for (int i = 0; i < count; ++i)
    rows.append({QStringLiteral("feature-%1").arg(i), QStringLiteral("feature/%1").arg(i), i % 3, i % 2, 0, 1, 0,
                 QStringLiteral("main"), i % 5 == 0, i == 0});
  return rows;
}

}  // namespace benchphone

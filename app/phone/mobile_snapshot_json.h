// The JSON text of the phone snapshot and of the report figures: compact, absent values left
// out (never null), dates in UTC to the whole second, UUIDs in upper case. Every text taken from
// outside (decisions, alerts, fleet rows, worktrees, model labels) passes through the vault's
// redactor first. A figure that is not a finite number is left out; a record whose required number
// is not finite is left out of its list, so one bad value never costs the whole document. Any
// thread.
#pragma once

#include <QByteArray>
#include <QDateTime>

#include "phone/mobile_fleet_snapshot.h"

namespace MobileSnapshotJson {

QByteArray encode(const MobileFleetSnapshot& snapshot);
QByteArray encode(const MobileReportInsights& insights);
// "2026-09-08T03:00:00Z"
QByteArray date(const QDateTime& moment);

}  // namespace MobileSnapshotJson

// Times one fleet snapshot as the panel and the phone make it: 200 cards rolled up, sorted and
// encoded as JSON. Most cards rest without an elapsed time, so the sort compares their names.
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QTimeZone>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "fleet/fleet_json.h"
#include "fleet/fleet_rollup.h"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

QList<FleetInput> cards(const QDateTime& now) {
  QList<FleetInput> inputs;
  for (int i = 0; i < 200; ++i) {
    FleetInput in;
    in.cardId = QUuid::createUuid();
    in.harness = AgentHarness::claudeCode;
    // Shuffled names with numbers, so the collator does real work.
    in.displayName = QStringLiteral("Agent %1 %2").arg((i * 37) % 200).arg(i % 2 ? QStringLiteral("api") : QStringLiteral("Web"));
    in.cwd = QStringLiteral("/home/dev/src/project-%1/").arg(i % 12);
    in.cacheBarTTL = 300;
    in.totals = LiveTotals{120.5 + i, 30, 12, 1, static_cast<double>(now.addSecs(-3600).toSecsSinceEpoch()), ReportBand::working};
    if (i % 10 == 0) {
      LiveSession live;
      live.sessionId = QStringLiteral("session-%1").arg(i);
      live.status = i % 20 == 0 ? LiveSession::Status::waiting : LiveSession::Status::busy;
      live.statusUpdatedAt = now.addSecs(-i);
      live.waitingFor = QStringLiteral("  approve the plan ");
      in.live = live;
      in.cacheBarArmedAt = now.addSecs(-60);
    }
    inputs << in;
  }
  return inputs;
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
  const QDateTime now(QDate(2026, 3, 14), QTime(12, 0), QTimeZone::utc());
  const QList<FleetInput> inputs = cards(now);
  const FleetDateCodec dates = FleetDateCodec::iso();
  std::vector<double> ms;
  qsizetype bytes = 0;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer timer;
    timer.start();
    const FleetSnapshot snapshot = FleetRollup::build(inputs, now);
    const std::optional<QByteArray> json = FleetJson::encode(snapshot, dates);
    ms.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    if (!json || snapshot.rows.size() != 200) {
      std::fprintf(stderr, "bench_fleet: the snapshot did not build\n");
      return 1;
    }
    bytes = json->size();
  }
  const double m = median(ms);
  std::printf("fleet: build + encode of 200 cards (%lld bytes of JSON): median %.3f ms over %d runs (bound 2 ms)\n",
              static_cast<long long>(bytes), m, runs);
  return m < 2.0 ? 0 : 1;
}

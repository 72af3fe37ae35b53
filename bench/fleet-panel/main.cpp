// Times the fleet monitor's refresh over 50 cards in 8 groups, offscreen: a refresh with a changed
// fleet against the fleet's snapshot alone, a refresh with nothing changed (which must make no
// widget), and counts the cockpit file's writes during a 3-second drag of the spine.
#include <QApplication>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QTimeZone>
#include <QWidget>
#include <algorithm>
#include <cstdio>
#include <sys/inotify.h>
#include <unistd.h>
#include <vector>

#include "cockpit/card_fleet.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/cockpit_prefs.h"
#include "cockpit/cockpit_store.h"
#include "fleet/fleet_rollup.h"
#include "fleet/view/fleet_monitor_controller.h"
#include "fleet/view/fleet_monitor_view.h"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

QList<FleetInput> benchCards(const QDateTime& start) {
  const QString groups[] = {"ff8800", "3366ff", "22aa44", "aa22aa", "cc0000", "008888", "888800", "444444"};
  QList<FleetInput> inputs;
  for (int i = 0; i < 50; ++i) {
    FleetInput in;
    in.cardId = QUuid::createUuid();
    in.harness = AgentHarness::claudeCode;
    in.displayName = QStringLiteral("Agent %1").arg((i * 37) % 50);
    in.cwd = QStringLiteral("/home/dev/src/project-%1/").arg(i % 12);
    in.groupHex = groups[i % 8];
    in.cacheBarTTL = 300;
    in.totals = LiveTotals{120.5 + i, 30, 12, 1, double(start.addSecs(-3600).toSecsSinceEpoch()), ReportBand::working};
    LiveSession live;
    live.sessionId = QStringLiteral("session-%1").arg(i);
    live.status = i % 5 == 0 ? LiveSession::Status::waiting : LiveSession::Status::busy;
    live.statusUpdatedAt = start.addSecs(-i * 7);
    in.live = live;
    in.cacheBarArmedAt = start.addSecs(-60);
    inputs << in;
  }
  return inputs;
}

int countWrites(int fd, const QByteArray& name) {
  alignas(inotify_event) char buffer[8192];
  int writes = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n <= 0) break;
    for (ssize_t at = 0; at < n;) {
      const auto* event = reinterpret_cast<const inotify_event*>(buffer + at);
      if (event->len && QByteArray(event->name) == name) ++writes;
      at += ssize_t(sizeof(inotify_event) + event->len);
    }
  }
  return writes;
}

void spin(int ms) {
  QElapsedTimer timer;
  timer.start();
  while (timer.elapsed() < ms) QApplication::processEvents(QEventLoop::AllEvents, 5);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int runs = argc > 1 ? std::max(5, std::atoi(argv[1])) : 200;
  const QDateTime start(QDate(2026, 3, 14), QTime(12, 0), QTimeZone::utc());
  const QList<FleetInput> inputs = benchCards(start);
  QDateTime now = start;

  CockpitStore store;
  CockpitPrefs& prefs = store.persistence().prefs();
  prefs.setFleetMonitorVisible(true);
  prefs.setFleetMonitorPinned(true);  // the body and its 50 rows are built on every refresh
  const CardViewParts cockpit = CardViewParts::of(store);
  FleetMonitorParts parts;
  parts.fleet = cockpit.fleet;
  parts.poll = cockpit.poll;
  parts.layout = cockpit.layout;
  parts.prefs = &prefs;
  parts.clock = [&now] { return now; };
  double insideNs = 0;  // the last refresh's own snapshot: the rest of a refresh is the view's
  parts.snapshot = [&inputs, &insideNs](const QDateTime& at) {
    QElapsedTimer clock;
    clock.start();
    FleetSnapshot built = FleetRollup::build(inputs, at);
    insideNs = double(clock.nsecsElapsed());
    return built;
  };
  FleetMonitorController monitor(parts);
  monitor.apply();

  std::vector<double> snapshotMs;
  std::vector<double> refreshMs;
  std::vector<double> insideMs;
  for (int run = 0; run < runs; ++run) {
    now = now.addSecs(1);  // every elapsed time moves: a changed fleet
    QElapsedTimer timer;
    timer.start();
    const FleetSnapshot alone = FleetRollup::build(inputs, now);
    snapshotMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    if (alone.rows.size() != 50) return 1;
    now = now.addSecs(1);
    timer.restart();
    monitor.refresh();
    refreshMs.push_back(double(timer.nsecsElapsed()) / 1e6);
    insideMs.push_back(insideNs / 1e6);
  }
  const QList<QWidget*> before = monitor.panel()->findChildren<QWidget*>();
  std::vector<double> unchangedMs;
  for (int run = 0; run < runs; ++run) {
    QElapsedTimer timer;
    timer.start();
    monitor.refresh();
    unchangedMs.push_back(double(timer.nsecsElapsed()) / 1e6);
  }
  const bool noNewWidget = monitor.panel()->findChildren<QWidget*>() == before;

  const int fd = inotify_init1(IN_NONBLOCK | IN_CLOEXEC);
  inotify_add_watch(fd, QFileInfo(CockpitPrefs::file()).absolutePath().toUtf8().constData(), IN_MOVED_TO);
  const QRect from = monitor.panel()->geometry();
  QElapsedTimer drag;
  drag.start();
  for (int step = 1; drag.elapsed() < 3000; ++step) {
    monitor.panelMoved(from.translated(step % 300, step % 200));
    spin(16);
  }
  spin(FleetMonitorController::kSettleMs * 3);
  const int writes = countWrites(fd, QFileInfo(CockpitPrefs::file()).fileName().toUtf8());
  ::close(fd);

  const double snapshot = median(snapshotMs);
  const double refresh = median(refreshMs);
  const double unchanged = median(unchangedMs);
  std::printf("fleet panel, 50 cards in 8 groups, %d runs each:\n", runs);
  std::printf("  fleetSnapshot alone: median %.3f ms\n", snapshot);
  std::printf("  refresh, changed fleet: median %.3f ms (bounds: 2 x snapshot = %.3f ms, 4 ms)\n", refresh, 2 * snapshot);
  std::printf("  snapshot inside refresh: median %.3f ms\n", median(insideMs));
  std::printf("  refresh, nothing changed: median %.3f ms (bound 0.5 ms), widgets made: %s\n", unchanged,
              noNewWidget ? "none" : "some");
  std::printf("  3 s drag: cockpit.json written %d time(s) (bound 1)\n", writes);
  const bool ok = refresh <= 2 * snapshot && refresh < 4 && unchanged < 0.5 && noNewWidget && writes == 1;
  return ok ? 0 : 1;
}

// Times the alert feed on files in a scratch folder: one record appended to a file of 20,000
// events against one appended to an empty file (an append must not read the file), and the load
// of those 20,000 events.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "alerts/alert_center.h"

namespace {

constexpr int kEvents = 20000;
constexpr int kRecords = 200;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

bool writeFullFile(const QString& path, const QDateTime& now) {
  QList<AlertEvent> events;
  events.reserve(kEvents);
  for (int i = 0; i < kEvents; ++i)
    events << AlertEvent{QUuid::createUuid(), now.addSecs(-i % 200000), AlertKind::sessionFinished,
                         QStringLiteral("api-%1 finished: \"refactored the parser\" and ran the tests").arg(i),
                         i % 3 ? std::optional<QDateTime>(now) : std::nullopt};
  QFile file(path);
  return file.open(QIODevice::WriteOnly) && file.write(AlertEvent::fileBytes(events)) > 0;
}

// The median time of one record into the feed over `path`, in microseconds.
double recordMicros(const QString& path) {
  AlertCenter::setFileOverride(path);
  AlertCenter feed;
  std::vector<double> us;
  for (int i = 0; i < kRecords; ++i) {
    QElapsedTimer timer;
    timer.start();
    feed.record(AlertKind::fileConflict, QStringLiteral("api, web touched src/main.ts"));
    us.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e3);
  }
  return median(us);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const QString folder = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
  const QDateTime now = QDateTime::currentDateTimeUtc();
  const QString full = folder + QStringLiteral("/full.jsonl");
  const QString empty = folder + QStringLiteral("/empty.jsonl");
  if (!writeFullFile(full, now)) {
    std::fprintf(stderr, "bench_alerts: cannot write %s\n", qPrintable(full));
    return 1;
  }
  std::vector<double> loads;
  for (int run = 0; run < 9; ++run) {
    AlertCenter::setFileOverride(full);
    QElapsedTimer timer;
    timer.start();
    AlertCenter feed;
    loads.push_back(static_cast<double>(timer.nsecsElapsed()) / 1e6);
    if (feed.events().size() != kEvents) {
      std::fprintf(stderr, "bench_alerts: loaded %lld events\n", static_cast<long long>(feed.events().size()));
      return 1;
    }
  }
  const double load = median(loads);
  const double intoEmpty = recordMicros(empty);
  const double intoFull = recordMicros(full);
  const double ratio = intoFull / intoEmpty;
  std::printf("alerts: record into an empty file %.1f us, into %d events %.1f us: ratio %.2f (bound 1.5)\n",
              intoEmpty, kEvents, intoFull, ratio);
  std::printf("alerts: load of %d events: median %.1f ms (bound 100 ms)\n", kEvents, load);
  return ratio < 1.5 && load < 100 ? 0 : 1;
}

// Drives the cockpit view with 17 real shell cards: 16 flood their terminals (`yes`, then `cat` of
// a 50 MB file) while keys typed at 20 a second into the idle 17th are timed from the key event to
// the end of the first paint of its terminal that shows the echo. Prints the figures.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QKeyEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "overlay/cockpit/cockpit_view.h"
#include "platform/terminal/pty_process.h"
#include "sessions/card/cockpit_session.h"
#include "sessions/store/cockpit_store.h"

namespace {

void spin(int ms) {
  QElapsedTimer t;
  t.start();
  while (t.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

long statusKiB(const char* field) {
  QFile status(QStringLiteral("/proc/self/status"));
  if (!status.open(QIODevice::ReadOnly)) return -1;
  for (const QByteArray& line : status.readAll().split('\n'))
    if (line.startsWith(field)) return line.mid(qstrlen(field)).trimmed().split(' ').first().toLong();
  return -1;
}

double cpuSeconds() {
  QFile stat(QStringLiteral("/proc/self/stat"));
  if (!stat.open(QIODevice::ReadOnly)) return 0;
  const QList<QByteArray> fields = stat.readAll().split(')').last().trimmed().split(' ');
  return (fields.value(11).toDouble() + fields.value(12).toDouble()) / double(sysconf(_SC_CLK_TCK));
}

// Bytes written so far by the children of the shells (the floods).
qint64 floodBytes(const QList<CockpitSession*>& cards) {
  qint64 total = 0;
  for (CockpitSession* card : cards) {
    const pid_t shell = card->terminal()->process().processId();
    QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(shell));
    if (!children.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& pid : children.readAll().trimmed().split(' ')) {
      QFile io(QStringLiteral("/proc/") + QString::fromLatin1(pid) + QStringLiteral("/io"));
      if (!io.open(QIODevice::ReadOnly)) continue;
      for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:")) total += line.mid(6).trimmed().toLongLong();
    }
  }
  return total;
}

// Counts paints of watched widgets and times the first paint after a key.
class PaintWatch : public QObject {
 public:
  QHash<QObject*, int> paints;
  QObject* keyed = nullptr;
  QElapsedTimer sinceKey;
  bool waiting = false;
  std::vector<double> latencies;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() != QEvent::Paint) return false;
    ++paints[watched];
    if (watched == keyed && waiting) {
      // Timed once the paint has run: the filter sees the event before it, so time on the next turn.
      QTimer::singleShot(0, this, [this] {
        if (!waiting) return;
        latencies.push_back(double(sinceKey.nsecsElapsed()) / 1e6);
        waiting = false;
      });
    }
    return false;
  }
};

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

struct Round {
  double p50 = 0, p99 = 0, maxStall = 0, minFloodFps = 0, bytesPerSecond = 0;
  size_t samples = 0;
};

Round typeInto(CockpitSession& idle, const QList<CockpitSession*>& floods, PaintWatch& watch, int seconds) {
  QWidget* terminal = idle.terminal();
  watch.keyed = terminal;
  watch.latencies.clear();
  watch.paints.clear();
  QElapsedTimer loop;
  loop.start();
  double maxStall = 0;
  QTimer ticker;
  ticker.setInterval(5);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    maxStall = std::max(maxStall, double(loop.nsecsElapsed()) / 1e6);
    loop.restart();
  });
  ticker.start();
  const qint64 bytesBefore = floodBytes(floods);
  QElapsedTimer total;
  total.start();
  int keys = 0;
  while (total.elapsed() < seconds * 1000) {
    const char letter = char('a' + keys % 26);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + keys % 26, Qt::NoModifier, QString(QLatin1Char(letter)));
    watch.sinceKey.start();
    watch.waiting = true;
    QCoreApplication::sendEvent(terminal, &press);
    ++keys;
    spin(50);
    if (keys % 60 == 0) idle.terminal()->send("\x15");  // clears the typed line now and then
  }
  ticker.stop();
  Round round;
  round.samples = watch.latencies.size();
  round.p50 = percentile(watch.latencies, 0.5);
  round.p99 = percentile(watch.latencies, 0.99);
  round.maxStall = maxStall;
  round.bytesPerSecond = double(floodBytes(floods) - bytesBefore) / seconds;
  double minFps = 1e9;
  for (CockpitSession* card : floods) minFps = std::min(minFps, watch.paints.value(card->terminal()) / double(seconds));
  round.minFloodFps = floods.isEmpty() ? 0 : minFps;
  return round;
}

void print(const char* name, const Round& r) {
  std::printf("%-10s key->paint p50 %.2f ms  p99 %.2f ms (%zu keys)  min flood paints/s %.1f  max stall %.1f ms  "
              "flood %.1f MB/s\n",
              name, r.p50, r.p99, r.samples, r.minFloodFps, r.maxStall, r.bytesPerSecond / 1e6);
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString flood = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  CockpitStore store;
  const QString folder = QDir::homePath() + QStringLiteral("/cards");
  QDir().mkpath(folder);
  store.pickFolder = [&](const QString&) -> std::optional<QString> { return folder; };
  store.setLayout(CockpitLayout::dynamic);
  store.setDensity(CockpitDensity::six);
  CockpitView view(&store);
  view.resize(1920, 1040);
  view.show();
  spin(1500);
  const long emptyRss = statusKiB("VmRSS:");
  for (int i = 0; i < 17; ++i) store.newShell();
  spin(4000);
  const QList<CockpitSession*> cards = store.sessions();
  CockpitSession* idle = cards.first();
  const QList<CockpitSession*> floods = cards.mid(1);
  PaintWatch watch;
  for (CockpitSession* card : cards) card->terminal()->installEventFilter(&watch);
  const long cardsRss = statusKiB("VmRSS:");
  const double cpuBefore = cpuSeconds();
  spin(10000);
  const double idleCpu = (cpuSeconds() - cpuBefore) / 10.0 * 100.0;
  std::printf("VmRSS empty window %ld KiB, with 17 idle shell cards %ld KiB (%.2f MiB a card)\n", emptyRss, cardsRss,
              double(cardsRss - emptyRss) / 1024.0 / 17.0);
  std::printf("17 idle cards: %.2f %% of a core\n", idleCpu);
  print("idle", typeInto(*idle, floods, watch, 10));
  for (CockpitSession* card : floods) card->terminal()->send("yes\r");
  spin(1000);
  print("yes", typeInto(*idle, floods, watch, 15));
  for (CockpitSession* card : floods) card->terminal()->send("\x03");
  spin(1000);
  if (!flood.isEmpty()) {
    for (CockpitSession* card : floods) card->terminal()->send(QByteArray("cat ") + flood.toLocal8Bit() + "\r");
    spin(500);
    print("cat 50MB", typeInto(*idle, floods, watch, 15));
    for (CockpitSession* card : floods) card->terminal()->send("\x03");
  }
  store.terminateAll();
  return 0;
}

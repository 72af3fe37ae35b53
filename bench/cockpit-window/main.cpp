// Drives the cockpit view with 17 real shell cards: 16 flood their terminals (`yes`, then `cat` of
// a 50 MB file) while keys typed at 20 a second into the idle 17th are timed from the key event to
// the end of the first paint of its terminal that shows the echo. Then, with 50 cards, the
// main-thread time the cards spend on each store tick, and whether a tick moved or resized any.
// Prints the figures. With "--ticks" as its argument it measures only the ticks.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QKeyEvent>
#include <QPaintEvent>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "../common/thread_cpu.h"
#include "card/view/cockpit_card_view.h"
#include "cockpit/view/cockpit_view.h"
#include "platform/terminal/pty_process.h"
#include "platform/terminal/terminal_surface.h"
#include "card/cockpit_session.h"
#include "card/view/card_terminal_views.h"
#include "card/view/focus_aware_terminal_view.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/live_matching.h"
#include "catalog/session_prefs.h"
#include "groups/conflict_detector.h"

namespace {

// Runs the event loop for `ms` without spinning: the process sleeps while nothing happens, so the
// idle figure is the cards' own cost.
void runFor(int ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, Qt::PreciseTimer, &loop, &QEventLoop::quit);
  loop.exec();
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

// The grid card's view of a card's terminal (the only one in this window).
FocusAwareTerminalView* viewOf(const CockpitSession* card) { return CardTerminalViews::all(*card->terminal()).value(0); }

// The processes each flooding shell runs (the floods), as their /proc/PID folders.
QStringList floodProcesses(CockpitSession* card) {
  const pid_t shell = card->terminal()->process().processId();
  QFile children(QStringLiteral("/proc/%1/task/%1/children").arg(shell));
  if (!children.open(QIODevice::ReadOnly)) return {};
  QStringList folders;
  for (const QByteArray& pid : children.readAll().trimmed().split(' '))
    if (!pid.isEmpty()) folders.append(QStringLiteral("/proc/") + QString::fromLatin1(pid));
  return folders;
}

// Bytes written so far by the floods.
qint64 floodBytes(const QList<CockpitSession*>& cards) {
  qint64 total = 0;
  for (CockpitSession* card : cards)
    for (const QString& folder : floodProcesses(card)) {
      QFile io(folder + QStringLiteral("/io"));
      if (!io.open(QIODevice::ReadOnly)) continue;
      for (const QByteArray& line : io.readAll().split('\n'))
        if (line.startsWith("wchar:")) total += line.mid(6).trimmed().toLongLong();
    }
  return total;
}

// How many of the flooding shells still have a child running: a flood that ended mid-round would
// leave its card idle and flatter the figures.
int floodsRunning(const QList<CockpitSession*>& cards) {
  int running = 0;
  for (CockpitSession* card : cards) running += !floodProcesses(card).isEmpty();
  return running;
}

// Times the first paint of the typed-into terminal that shows the echo: the cursor has left the
// column it was in when the key was sent. The filter sees the paint before it runs, so the time
// is taken on the next turn of the loop, after the paint and the flush to the screen. Each key's
// way is also cut in three, so that a slow key tells where it waited: until the echo was handed
// over to the main thread (the program, the kernel and the reader), until its paint began (the
// event loop), and the paint with its flush.
class EchoWatch : public QObject {
 public:
  struct Stages {
    double handedOver = 0, paintBegan = 0, shown = 0;
  };

  explicit EchoWatch(FocusAwareTerminalView* terminal) : terminal_(terminal) {
    terminal->installEventFilter(this);
    QObject::connect(&terminal->surface(), &TerminalSurface::cursorChanged, this, [this] {
      if (waiting_ && handedOver_ < 0 && terminal_->surface().cursorPosition().x() != column_) handedOver_ = sinceKey();
    });
  }

  void keySent(int cursorColumn) {
    column_ = cursorColumn;
    sinceKey_.start();
    handedOver_ = -1;
    waiting_ = true;
  }
  bool waiting() const { return waiting_; }
  std::vector<double> latencies;
  std::vector<Stages> stages;

  bool eventFilter(QObject* watched, QEvent* event) override {
    if (watched != terminal_ || event->type() != QEvent::Paint || !waiting_) return false;
    if (terminal_->surface().cursorPosition().x() == column_) return false;
    waiting_ = false;
    const Stages at{handedOver_ < 0 ? sinceKey() : handedOver_, sinceKey(), 0};
    QTimer::singleShot(0, this, [this, at] {
      Stages whole = at;
      whole.shown = sinceKey();
      latencies.push_back(whole.shown);
      stages.push_back(whole);
    });
    return false;
  }

 private:
  double sinceKey() const { return double(sinceKey_.nsecsElapsed()) / 1e6; }

  FocusAwareTerminalView* terminal_;
  int column_ = -1;
  bool waiting_ = false;
  double handedOver_ = -1;
  QElapsedTimer sinceKey_;
};

// The slowest keys' ways, cut as EchoWatch cuts them.
void printSlowest(std::vector<EchoWatch::Stages> stages, size_t count) {
  std::sort(stages.begin(), stages.end(), [](const auto& a, const auto& b) { return a.shown > b.shown; });
  std::printf("          slowest keys (ms: handed over / paint began / shown):");
  for (size_t i = 0; i < std::min(count, stages.size()); ++i)
    std::printf(" %.1f/%.1f/%.1f", stages[i].handedOver, stages[i].paintBegan, stages[i].shown);
  std::printf("\n");
}

double percentile(std::vector<double> values, double p) {
  if (values.empty()) return 0;
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, size_t(p * double(values.size() - 1) + 0.5))];
}

struct Round {
  double p50 = 0, p99 = 0, maxStall = 0, mainThreadBusy = 0, minFloodFps = 0, medianFloodFps = 0, bytesPerSecond = 0;
  int floodsRunning = 0, floods = 0;
  size_t samples = 0, keys = 0;
  std::vector<EchoWatch::Stages> stages;
};

Round typeInto(CockpitSession& idle, const QList<CockpitSession*>& floods, int seconds) {
  FocusAwareTerminalView* terminal = viewOf(&idle);
  EchoWatch watch(terminal);
  std::vector<int> paintsBefore;
  for (CockpitSession* card : floods) paintsBefore.push_back(viewOf(card)->paintCount());
  // A stall is the longest gap between two turns of a 5 ms timer.
  QElapsedTimer loop;
  loop.start();
  double maxStall = 0;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(5);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    maxStall = std::max(maxStall, double(loop.nsecsElapsed()) / 1e6);
    loop.restart();
  });
  const qint64 bytesBefore = floodBytes(floods);
  const double mainCpuBefore = benchcommon::threadCpuSeconds();
  QElapsedTimer total;
  total.start();
  size_t keys = 0;
  QTimer typist;
  typist.setTimerType(Qt::PreciseTimer);
  typist.setInterval(50);
  QObject::connect(&typist, &QTimer::timeout, [&] {
    if (keys % 60 == 59) {
      terminal->send("\x15");  // clears the typed line now and then
      ++keys;
      return;
    }
    const char letter = char('a' + keys % 26);
    QKeyEvent press(QEvent::KeyPress, Qt::Key_A + int(keys % 26), Qt::NoModifier, QString(QLatin1Char(letter)));
    watch.keySent(terminal->surface().cursorPosition().x());
    QCoreApplication::sendEvent(terminal, &press);
    ++keys;
  });
  loop.restart();
  ticker.start();
  typist.start();
  runFor(seconds * 1000);
  typist.stop();
  ticker.stop();
  const double elapsed = double(total.elapsed()) / 1000.0;
  Round round;
  round.keys = keys;
  round.samples = watch.latencies.size();
  round.p50 = percentile(watch.latencies, 0.5);
  round.p99 = percentile(watch.latencies, 0.99);
  round.maxStall = maxStall;
  round.mainThreadBusy = (benchcommon::threadCpuSeconds() - mainCpuBefore) / elapsed * 100.0;
  round.stages = watch.stages;
  round.floodsRunning = floodsRunning(floods);
  round.floods = int(floods.size());
  round.bytesPerSecond = double(floodBytes(floods) - bytesBefore) / elapsed;
  std::vector<double> fps;
  for (int i = 0; i < floods.size(); ++i)
    fps.push_back(double(viewOf(floods[i])->paintCount() - paintsBefore[size_t(i)]) / elapsed);
  std::sort(fps.begin(), fps.end());
  if (!fps.empty()) {
    round.minFloodFps = fps.front();
    round.medianFloodFps = fps[fps.size() / 2];
  }
  return round;
}

const char* verdict(bool met) { return met ? "met" : "NOT MET"; }

void print(const char* name, const Round& r, bool flooding) {
  std::printf("%-9s key->paint p50 %.2f ms  p99 %.2f ms (%zu of %zu keys seen)  flood card paints/s min %.1f"
              " median %.1f  max stall %.1f ms  flood %.1f MB/s\n",
              name, r.p50, r.p99, r.samples, r.keys, r.minFloodFps, r.medianFloodFps, r.maxStall,
              r.bytesPerSecond / 1e6);
  if (flooding && r.floodsRunning < r.floods)
    std::printf("          only %d of %d floods still ran at the end: the round does not count\n", r.floodsRunning,
                r.floods);
  else if (flooding)
    std::printf("          targets: p99 < 16 ms %s; every flooding card >= 10 paints/s %s; no stall > 100 ms %s\n",
                verdict(r.p99 < 16), verdict(r.minFloodFps >= 10), verdict(r.maxStall <= 100));
  std::printf("          main thread busy %.0f %% of the round\n", r.mainThreadBusy);
  printSlowest(r.stages, 5);
  std::fflush(stdout);
}

// Times the events delivered to the cards' own widgets (not their terminals, whose paints follow
// output, not ticks) while metering, outermost delivery only, and counts the cards' moves and
// resizes: a tick that changes no size must cause none.
class CardTimeApplication : public QApplication {
 public:
  using QApplication::QApplication;
  bool metering = false;
  qint64 cardNanoseconds = 0;
  int cardGeometryChanges = 0;

  bool notify(QObject* receiver, QEvent* event) override {
    if (!metering || depth_ > 0 || !inCardChrome(receiver)) return QApplication::notify(receiver, event);
    if ((event->type() == QEvent::Move || event->type() == QEvent::Resize) && qobject_cast<CockpitCardView*>(receiver))
      ++cardGeometryChanges;
    QElapsedTimer timer;
    timer.start();
    ++depth_;
    const bool handled = QApplication::notify(receiver, event);
    --depth_;
    cardNanoseconds += timer.nsecsElapsed();
    return handled;
  }

 private:
  static bool inCardChrome(QObject* object) {
    for (QObject* at = object; at; at = at->parent()) {
      if (qobject_cast<FocusAwareTerminalView*>(at)) return false;
      if (qobject_cast<CockpitCardView*>(at)) return true;
    }
    return false;
  }
  int depth_ = 0;
};

// Real store ticks with the cards in the grid: per tick, the cards' main-thread time from the tick's
// start until its changes have been drawn.
void meterTicks(CardTimeApplication& app, CockpitStore& store, int ticks) {
  std::vector<double> perTick;
  int changes = 0;
  for (int i = 0; i < ticks; ++i) {
    app.cardNanoseconds = 0;
    app.cardGeometryChanges = 0;
    app.metering = true;
    bool done = false;
    store.live().resolve([&done] { done = true; });
    QElapsedTimer deadline;
    deadline.start();
    while (!done && deadline.elapsed() < 30000) runFor(10);
    runFor(300);  // the coalesced passes and the repaints they asked for
    app.metering = false;
    perTick.push_back(double(app.cardNanoseconds) / 1e6);
    changes += app.cardGeometryChanges;
  }
  const double median = percentile(perTick, 0.5);
  std::printf("store tick with %zu cards: cards' main-thread time median %.2f ms, max %.2f ms over %d ticks"
              " (target median < 5 ms: %s); card moves or resizes on ticks: %d (target 0: %s)\n",
              size_t(store.registry().sessions().size()), median, percentile(perTick, 1.0), ticks, verdict(median < 5),
              changes, verdict(changes == 0));
  std::fflush(stdout);
}

}  // namespace

int main(int argc, char** argv) {
  CardTimeApplication app(argc, argv);
  const QString argument = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
  const bool ticksOnly = argument == QLatin1String("--ticks");
  const QString flood = ticksOnly ? QString() : argument;
  CockpitStore store;
  const QString folder = QDir::homePath() + QStringLiteral("/cards");
  QDir().mkpath(folder);
  store.births().pickFolder = [&](const QString&) -> std::optional<QString> { return folder; };
  // Chosen before the first show: the store's restore keeps them.
  store.layout().setLayout(CockpitLayout::dynamic);
  store.layout().setDensity(CockpitDensity::six);
  CockpitView view(&store, CockpitViewStores{SessionPrefs::shared(), ConflictDetector::shared()});
  view.resize(1920, 1040);
  view.show();
  runFor(1500);
  if (ticksOnly) {
    for (int i = 0; i < 50; ++i) store.births().newShell();
    runFor(6000);
    meterTicks(app, store, 20);
    store.terminateAll();
    return 0;
  }
  const long emptyRss = statusKiB("VmRSS:");
  for (int i = 0; i < 17; ++i) store.births().newShell();
  runFor(4000);
  const QList<CockpitSession*> cards = store.registry().sessions();
  CockpitSession* idle = cards.first();
  const QList<CockpitSession*> floods = cards.mid(1);
  int shown = 0;
  for (CockpitSession* card : cards) shown += viewOf(card) && viewOf(card)->isVisible() && !viewOf(card)->visibleRegion().isEmpty();
  const long cardsRss = statusKiB("VmRSS:");
  const double cpuBefore = cpuSeconds();
  runFor(10000);
  const double idleCpu = (cpuSeconds() - cpuBefore) / 10.0 * 100.0;
  std::printf("%d of %zu cards on screen\n", shown, size_t(cards.size()));
  std::printf("VmRSS empty view %ld KiB, with 17 idle shell cards %ld KiB (%.2f MiB a card)\n", emptyRss, cardsRss,
              double(cardsRss - emptyRss) / 1024.0 / 17.0);
  std::printf("17 idle cards: %.2f %% of a core (target < 2 %%: %s); RSS a card target < 4 MiB: %s\n", idleCpu,
              verdict(idleCpu < 2), verdict(double(cardsRss - emptyRss) / 1024.0 / 17.0 < 4));
  std::fflush(stdout);
  print("idle", typeInto(*idle, floods, 10), false);
  for (CockpitSession* card : floods) card->terminal()->send("yes\r");
  runFor(1000);
  print("yes", typeInto(*idle, floods, 15), true);
  for (CockpitSession* card : floods) card->terminal()->send("\x03");
  runFor(1000);
  if (!flood.isEmpty()) {
    for (CockpitSession* card : floods) {
      // Four times over, so that no flood ends within the round even on a quiet machine.
      const QByteArray file = flood.toLocal8Bit();
      card->terminal()->send("cat " + file + " " + file + " " + file + " " + file + "\r");
    }
    runFor(500);
    print("cat 50MB", typeInto(*idle, floods, 15), true);
    for (CockpitSession* card : floods) card->terminal()->send("\x03");
  }
  runFor(1000);
  for (qsizetype i = store.registry().sessions().size(); i < 50; ++i) store.births().newShell();
  runFor(6000);
  meterTicks(app, store, 20);
  store.terminateAll();
  return 0;
}

// The sessions browser offscreen on 500 sessions, 200 of them live agent processes (sleeping
// children with session files of their own, half with a messaging socket file), each figure
// beside its target:
// - a tick that changes one live session: main-thread processor time of the store's rebuild and
//   the grid's update, median, against SessionCatalog::build on the same inputs (the rebuild
//   alone) in the same run (target: within 2 times, and under 8 ms);
// - a tick that changes nothing: card widgets made (target: none);
// - a keystroke in the search field until the next card paint, median (target: under 16 ms);
// - disk checks of the messaging sockets per repaint of the cards in view (target: none).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QKeyEvent>
#include <QLineEdit>
#include <QProcess>
#include <QTextStream>
#include <QTimer>
#include <algorithm>
#include <ctime>
#include <memory>
#include <thread>
#include <vector>

#include "browser/sessions_store.h"
#include "browser/view/session_grid.h"
#include "browser/view/sessions_header.h"
#include "browser/view/sessions_view.h"
#include "catalog/session_catalog.h"
#include "catalog/session_prefs.h"
#include "live/session_registry.h"
#include "groups/conflict_detector.h"
#include "../common/thread_cpu.h"

namespace {

constexpr int kLive = 200;
constexpr int kPast = 300;
constexpr int kTicks = 15;

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

void waitFor(const std::function<bool()>& done) {
  QTimer wake;
  wake.start(20);
  QElapsedTimer clock;
  clock.start();
  while (!done() && clock.elapsed() < 20000) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);
}

QList<SessionSummary> pastSessions() {
  QList<SessionSummary> all;
  const QDateTime now = QDateTime::currentDateTimeUtc();
  for (int i = 0; i < kPast; ++i) {
    SessionSummary s;
    s.sessionId = QStringLiteral("past-%1").arg(i);
    s.title = QStringLiteral("Past work number %1").arg(i);
    s.projectLabel = QStringLiteral("project-%1").arg(i % 25);
    s.cwd = QStringLiteral("/src/") + s.projectLabel;
    s.firstAt = now.addSecs(-60 * i - 600);
    s.lastAt = now.addSecs(-60 * i);
    s.turns = 10 + i % 7;
    s.tokens = 1000 * (i % 97);
    s.cost = 0.01 * (i % 13);
    s.byModel.append({QStringLiteral("model-%1").arg(i % 3), 3, 1000, 0.1});
    all.append(s);
  }
  return all;
}

struct LiveAgents {
  std::vector<std::unique_ptr<QProcess>> processes;
  std::vector<QJsonObject> records;

  QString fileOf(size_t i) const {
    return SessionRegistry::sessionsDir() + QStringLiteral("/%1.json").arg(records[i].value("pid").toInt());
  }
  void write(size_t i) const {
    QFile file(fileOf(i));
    file.open(QIODevice::WriteOnly);
    file.write(QJsonDocument(records[i]).toJson());
  }
  ~LiveAgents() {
    for (auto& p : processes) p->kill(), p->waitForFinished();
  }
};

void startAgents(LiveAgents& agents) {
  QDir().mkpath(SessionRegistry::sessionsDir());
  const QString sockets = QDir::homePath() + QStringLiteral("/socks");
  QDir().mkpath(sockets);
  for (int i = 0; i < kLive; ++i) {
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral("sleep"), {QStringLiteral("600")});
    process->waitForStarted();
    const qint32 pid = qint32(process->processId());
    const QDateTime started = SessionRegistry::processStart(pid).value_or(QDateTime::currentDateTimeUtc());
    QJsonObject record{{"pid", pid},
                       {"sessionId", QStringLiteral("live-%1").arg(i)},
                       {"cwd", QStringLiteral("/src/project-%1").arg(i % 25)},
                       {"startedAt", double(started.toMSecsSinceEpoch())},
                       {"name", QStringLiteral("agent-%1").arg(i)},
                       {"status", QStringLiteral("busy")}};
    if (i % 2 == 0) {
      const QString socket = sockets + QStringLiteral("/%1.sock").arg(i);
      QFile(socket).open(QIODevice::WriteOnly);
      record.insert("messagingSocketPath", socket);
    }
    agents.records.push_back(record);
    agents.processes.push_back(std::move(process));
    agents.write(agents.records.size() - 1);
  }
}

void typeKey(QLineEdit* field, QChar c) {
  QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
  QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
  QCoreApplication::sendEvent(field, &press);
  QCoreApplication::sendEvent(field, &release);
}

// Counts paints of the widgets of one window.
class PaintCounter : public QObject {
 public:
  explicit PaintCounter(QWidget* window) : window_(window) {}
  int paints = 0;
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::Paint && watched->isWidgetType() && static_cast<QWidget*>(watched)->window() == window_)
      ++paints;
    return false;
  }

 private:
  QWidget* window_;
};

// One tick, waited for: main-thread processor time.
double timedTick(SessionsStore& store) {
  const double start = benchcommon::threadCpuMs();
  store.tickNow();
  waitFor([&] { return !store.reloadingLive(); });
  QCoreApplication::processEvents();
  return benchcommon::threadCpuMs() - start;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  QTextStream out(stdout);
  LiveAgents agents;
  startAgents(agents);
  const QList<SessionSummary> summaries = pastSessions();
  SessionPrefs prefs(QDir::homePath() + QStringLiteral("/bench-prefs.json"));
  SessionsStore::Sources sources;
  sources.summaries = [&summaries](const std::optional<QDateTime>&, SessionsStore::SummariesDone done) { done(summaries); };
  sources.prefs = &prefs;
  sources.tick = std::chrono::hours(1);
  SessionsStore store(sources);
  SessionsView view(&store, nullptr, ConflictDetector::shared(), {});
  view.resize(1400, 900);
  view.show();
  waitFor([&] { return store.cards().size() == kLive + kPast && !store.busy(); });
  out << QStringLiteral("%1 cards shown (%2 live)\n").arg(store.cards().size()).arg(std::count_if(
             store.cards().cbegin(), store.cards().cend(), [](const SessionCard& c) { return c.live.has_value(); }));
  out.flush();

  // Ticks that change one live session each, and ticks that change nothing: their difference is
  // the rebuild and the grid's update (both also pay for the registry read's result and the wait).
  std::vector<double> tickMs, quietMs;
  for (int t = 0; t < kTicks; ++t) {
    QJsonObject& record = agents.records[size_t(t)];
    record.insert("status", record.value("status").toString() == QStringLiteral("busy") ? QStringLiteral("idle")
                                                                                        : QStringLiteral("busy"));
    agents.write(size_t(t));
    const int before = store.rebuilds();
    tickMs.push_back(timedTick(store));
    if (store.rebuilds() == before) out << "warning: tick " << t << " rebuilt nothing\n";
    quietMs.push_back(timedTick(store));
  }
  // The rebuild alone on the inputs a tick has: the live sessions just read on another thread, as
  // the store's worker reads them (their memory is new to the main thread each time), the store's
  // own query (filters at their defaults, the week's auto-hide bound).
  SessionCatalog::Query query;
  query.autoHideBefore = QDateTime::currentDateTimeUtc().addSecs(-SessionsStore::kAutoHideSeconds);
  std::vector<double> buildMs;
  QList<LiveSession> live;
  for (int i = 0; i < kTicks; ++i) {
    std::thread reader([&live] { live = SessionRegistry().snapshot(); });
    reader.join();
    const double start = benchcommon::threadCpuMs();
    SessionCatalog::build(live, summaries, prefs, query);
    buildMs.push_back(benchcommon::threadCpuMs() - start);
  }
  const double tick = median(tickMs), quiet = median(quietMs), build = median(buildMs);
  const double update = tick - quiet;
  out << QStringLiteral("changing tick (%1 live, %2 past): %3 ms main-thread cpu (median), quiet tick %4 ms, so rebuild +"
                        " grid update %5 ms; rebuild alone %6 ms -> %7x (target <= 2x and < 8 ms)\n")
             .arg(live.size())
             .arg(kPast)
             .arg(tick, 0, 'f', 3)
             .arg(quiet, 0, 'f', 3)
             .arg(update, 0, 'f', 3)
             .arg(build, 0, 'f', 3)
             .arg(update / build, 0, 'f', 2);
  out.flush();

  // The same rebuild (a search text that trims to the current one) with and without the view's
  // update behind it, no paint in between.
  std::vector<double> alone, withGrid;
  for (int i = 0; i < 3 * kTicks; ++i) {
    store.blockSignals(true);
    double start = benchcommon::threadCpuMs();
    store.setQuery(i % 2 ? QStringLiteral(" ") : QStringLiteral("  "));
    alone.push_back(benchcommon::threadCpuMs() - start);
    store.blockSignals(false);
    start = benchcommon::threadCpuMs();
    store.setQuery(i % 2 ? QString() : QStringLiteral("   "));
    withGrid.push_back(benchcommon::threadCpuMs() - start);
  }
  out << QStringLiteral("rebuild with the grid's update: %1 ms (median); rebuild alone %2 ms -> %3x (target <= 2x)\n")
             .arg(median(withGrid), 0, 'f', 3)
             .arg(median(alone), 0, 'f', 3)
             .arg(median(withGrid) / median(alone), 0, 'f', 2);
  store.setQuery(QString());
  QCoreApplication::processEvents();
  out.flush();

  // A tick that changes nothing.
  const int madeBefore = view.grid()->cardsMade();
  for (int i = 0; i < 3; ++i) {
    store.tickNow();
    waitFor([&] { return !store.reloadingLive(); });
    QCoreApplication::processEvents();
  }
  out << QStringLiteral("quiet ticks: %1 card widgets made (target 0; %2 made in all)\n")
             .arg(view.grid()->cardsMade() - madeBefore)
             .arg(view.grid()->cardsMade());
  out.flush();

  // A keystroke until the next paint of a card.
  PaintCounter counter(&view);
  app.installEventFilter(&counter);
  std::vector<double> keyMs;
  QLineEdit* search = view.header()->search();
  const QString typed = QStringLiteral("agent-1");
  for (int round = 0; round < 3; ++round) {
    for (const QChar c : typed) {
      const int paints = counter.paints;
      QElapsedTimer clock;
      clock.start();
      typeKey(search, c);
      waitFor([&] { return counter.paints > paints; });
      keyMs.push_back(double(clock.nsecsElapsed()) / 1e6);
    }
    search->clear();
    store.setQuery(QString());
    QCoreApplication::processEvents();
  }
  out << QStringLiteral("keystroke to paint: %1 ms median, %2 ms worst of %3 (target < 16 ms)\n")
             .arg(median(keyMs), 0, 'f', 3)
             .arg(*std::max_element(keyMs.begin(), keyMs.end()), 0, 'f', 3)
             .arg(keyMs.size());

  // Disk checks while the cards in view repaint.
  const quint64 checks = LiveSession::addressChecks();
  const QList<SessionCardView*> shown = view.grid()->shownCards();
  for (int i = 0; i < 10; ++i)
    for (SessionCardView* card : shown) card->repaint();
  out << QStringLiteral("repaints: %1 disk checks over %2 repaints of %3 cards (target 0)\n")
             .arg(LiveSession::addressChecks() - checks)
             .arg(10 * shown.size())
             .arg(shown.size());
  out.flush();
  store.stop();
  return 0;
}

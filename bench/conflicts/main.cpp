// Times the conflict detector's refresh on the main thread: 20 live sessions in 10 shared
// folders, 4,000 recorded writes, and 10 candidates whose participants have 50 MB transcripts,
// when nothing changed and when every participant's transcript grew by a line. Then a burst of
// 10,000 writes through the inotify watcher (main-thread time per batch, batches per second), and
// a whole session-query pass (conflicts, adopt, announcer, notes indexes).
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "catalog/cc_transcript.h"
#include "groups/conflict_detector.h"
#include "groups/file_activity_monitor.h"
#include "groups/group_announcer.h"
#include "groups/work_group_store.h"
#include "kit/text/iso_date.h"
#include "platform/inotify/recursive_watcher.h"

namespace {

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}
double maximum(const std::vector<double>& values) { return *std::max_element(values.begin(), values.end()); }

QByteArray editLine(const QString& file, int n) {
  const QJsonObject input{{"file_path", file},
                          {"old_string", QStringLiteral("old text %1").arg(n)},
                          {"new_string", QStringLiteral("shared block of the file, line %1").arg(n % 5 + 1)}};
  const QJsonObject record{
      {"type", "assistant"},
      {"timestamp", IsoDate::format(QDateTime::currentDateTimeUtc())},
      {"message", QJsonObject{{"role", "assistant"},
                              {"content", QJsonArray{QJsonObject{{"type", "tool_use"}, {"name", "Edit"}, {"input", input}},
                                                     QJsonObject{{"type", "text"}, {"text", QString(400, u'w')}}}}}}};
  return QJsonDocument(record).toJson(QJsonDocument::Compact) + '\n';
}

// A 50 MB transcript: a hole, then 4.5 MB of edit records of `file` at its end.
void writeTranscript(const QString& path, const QString& file) {
  QFile out(path);
  if (!out.open(QIODevice::WriteOnly | QIODevice::Truncate)) return;
  const qint64 total = 50LL * 1024 * 1024;
  QByteArray tail;
  for (int n = 0; tail.size() < 4608 * 1024; ++n) tail += editLine(file, n);
  out.resize(total - tail.size());
  out.seek(total - tail.size());
  out.write(tail);
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  std::setvbuf(stdout, nullptr, _IOLBF, 0);
  const int refreshes = argc > 1 ? std::max(5, atoi(argv[1])) : 50;
  const QString home = QDir::homePath();
  QList<LiveSession> live;
  QList<SessionSummary> summaries;
  QStringList transcripts;
  for (int f = 0; f < 10; ++f) {
    const QString folder = home + QStringLiteral("/w/project-%1").arg(f);
    QDir().mkpath(folder);
    const QString file = folder + QStringLiteral("/shared.ts");
    QString text;
    for (int i = 1; i <= 40; ++i) text += QStringLiteral("shared block of the file, line %1\n").arg(i);
    QFile shared(file);
    if (shared.open(QIODevice::WriteOnly)) shared.write(text.toUtf8());
    for (int s = 0; s < 2; ++s) {
      LiveSession session;
      session.sessionId = QStringLiteral("bench-%1-%2").arg(f).arg(s);
      session.cwd = folder;
      session.name = QStringLiteral("agent-%1-%2").arg(f).arg(s);
      session.startedAt = QDateTime::currentDateTimeUtc();
      live.append(session);
      const QString path = CCTranscript::likelyPath(folder, session.sessionId);
      QDir().mkpath(QFileInfo(path).path());
      writeTranscript(path, file);
      transcripts.append(path);
      SessionSummary summary;
      summary.sessionId = session.sessionId;
      summary.lastAt = QDateTime::currentDateTimeUtc();
      summary.filesTouched.insert(file, 1);
      summaries.append(summary);
    }
  }
  ConflictDetector detector;
  QStringList writes;
  for (int i = 0; i < 4000; ++i) writes << home + QStringLiteral("/w/project-%1/src/f%2.ts").arg(i % 10).arg(i);
  detector.monitor().record(writes);
  detector.refresh(live, summaries);  // first reads of every transcript
  detector.refresh(live, summaries);
  std::printf("%d conflict(s), %d suppressed by region, %d recorded writes, %d roots\n", int(detector.conflicts().size()),
              detector.suppressedByRegion(), detector.observedWrites(), detector.watchedRoots());

  std::vector<double> quietMs, grownMs;
  for (int i = 0; i < refreshes; ++i) {
    QElapsedTimer timer;
    timer.start();
    detector.refresh(live, summaries);
    quietMs.push_back(timer.nsecsElapsed() / 1e6);
  }
  for (int i = 0; i < std::max(5, refreshes / 5); ++i) {
    for (int t = 0; t < transcripts.size(); ++t) {
      QFile out(transcripts[t]);
      if (out.open(QIODevice::Append)) out.write(editLine(live[t].cwd + QStringLiteral("/shared.ts"), 1000 + i));
    }
    QElapsedTimer timer;
    timer.start();
    detector.refresh(live, summaries);
    grownMs.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::printf("refresh, nothing changed: median %.3f ms, max %.3f ms over %zu (target median < 2)\n", median(quietMs),
              maximum(quietMs), quietMs.size());
  std::printf("refresh, every transcript grew by a line: median %.3f ms, max %.3f ms over %zu (target < 16)\n",
              median(grownMs), maximum(grownMs), grownMs.size());

  // A burst of 10,000 writes through the watcher, each batch recorded on the main thread.
  const QString burst = home + QStringLiteral("/w/burst");
  QDir().mkpath(burst);
  FileActivityMonitor monitor;
  RecursiveWatcher watcher(RecursiveWatcher::Options{});
  std::vector<double> batchMs;
  int paths = 0;
  bool sawLast = false;  // the monitor may keep another 4000 of a batch stamped at one time
  const QString last = burst + QStringLiteral("/f9999");
  watcher.onBatch = [&](const QStringList& batch) {
    sawLast = sawLast || batch.contains(last);
    QElapsedTimer timer;
    timer.start();
    monitor.record(batch);
    batchMs.push_back(timer.nsecsElapsed() / 1e6);
    paths += int(batch.size());
  };
  bool applied = false;
  QObject::connect(&watcher, &RecursiveWatcher::rootsApplied, [&] { applied = true; });
  watcher.setRoots({burst});
  while (!applied) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  QElapsedTimer burstTimer;
  burstTimer.start();
  for (int i = 0; i < 10000; ++i) {
    QFile f(burst + QStringLiteral("/f%1").arg(i));
    if (f.open(QIODevice::WriteOnly)) f.write("x");
  }
  // A kernel queue that overflowed under load loses events: the wait ends after a minute.
  QElapsedTimer deadline;
  deadline.start();
  while (!sawLast && deadline.elapsed() < 60000)
    QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents, 50);
  const double burstSeconds = burstTimer.nsecsElapsed() / 1e9;
  if (!sawLast)
    std::printf("burst: the last write was not seen within a minute (queue overflow under load?)\n");
  std::printf("burst of 10,000 writes: %zu batch(es) of %d path(s) in %.2f s (%.1f batches/s), main-thread time per "
              "batch median %.3f ms, max %.3f ms\n",
              batchMs.size(), paths, burstSeconds, batchMs.size() / burstSeconds, median(batchMs), maximum(batchMs));

  // A whole pass: conflicts, adopt, announcer, notes indexes (unchanged), over 10 groups.
  WorkGroupStore store(WorkGroupStore::defaultRoot());
  for (int f = 0; f < 10; ++f) store.create(QStringLiteral("Team %1").arg(f), live.mid(f * 2, 2));
  GroupAnnouncer announcer(store, GroupAnnouncer::defaultFile());
  QDateTime now = QDateTime::currentDateTimeUtc();
  announcer.sync(store.groups(), live, now);
  announcer.sync(store.groups(), live, now.addSecs(8));
  std::vector<double> passMs;
  for (int i = 0; i < refreshes; ++i) {
    now = now.addSecs(3);
    QElapsedTimer timer;
    timer.start();
    detector.refresh(live, summaries);
    store.adopt(live);
    announcer.sync(store.groups(), live, now);
    const auto indexes = store.allNotesIndexes();
    for (const auto& [id, index] : indexes) store.writeNotesIndex(index, id);
    passMs.push_back(timer.nsecsElapsed() / 1e6);
  }
  std::printf("whole pass (conflicts, adopt, announcer, notes indexes): median %.3f ms, max %.3f ms over %zu\n",
              median(passMs), maximum(passMs), passMs.size());
  return 0;
}

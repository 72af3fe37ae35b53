// The navigator rows' own watch of the disk over N repositories of F files each (10 of 10,000 by
// default; ten files a folder, three folders deep, committed):
//   - the walk: directories watched (and the inotify descriptor's own count), the time to walk
//     them all, and the kernel memory the marks take (the inotify slabs before and after);
//   - idle: the process's wake-ups over 10 s with the watch on, against 10 s with it off in the
//     same run, and the batches the watch received meanwhile (target: none);
//   - one outside edit of a tracked file in each repository: the time until its row's count
//     changes (target: under 2 s each);
//   - a flood of 2,000 writes over 3 s in one repository, from another thread: the batches, the
//     measures asked for and the main thread's processor time, against the same flood with the
//     watch off.
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QEventLoop>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <thread>
#include <vector>

#include "../common/bench_git.h"
#include "../common/thread_cpu.h"
#include "navigation/model/worktree_row_watch.h"
#include "worktrees/worktree_store.h"

namespace {

// The event loop for `ms`, asleep while nothing happens.
void spin(qint64 ms) {
  QEventLoop loop;
  QTimer::singleShot(ms, &loop, &QEventLoop::quit);
  loop.exec();
}

bool spinUntil(const std::function<bool()>& done, qint64 ms) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > ms) return false;
    QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  }
  return true;
}

void fail(const char* what) {
  std::fprintf(stderr, "failed: %s\n", what);
  std::exit(1);
}

QString fileOf(const QString& repo, int k) {
  return QStringLiteral("%1/d%2/d%3/d%4/f%5.txt").arg(repo).arg(k / 1000).arg((k / 100) % 10).arg((k / 10) % 10).arg(k);
}

QString makeRepo(const QString& root, int files) {
  for (int k = 0; k < files; ++k) {
    const QString path = fileOf(root, k);
    if (k % 10 == 0) QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly)) fail("a file of the repository");
    file.write(QByteArray::number(k) + '\n');
  }
  if (!benchGit(root, {"init", "-q", "-b", "main"}) || !benchGit(root, {"add", "-A"}) ||
      !benchGit(root, {"commit", "-q", "-m", "start"}))
    fail("git");
  return QDir(root).canonicalPath();
}

// Voluntary and involuntary context switches of every thread of this process so far.
long long wakeUps() {
  long long total = 0;
  for (const QString& task : QDir(QStringLiteral("/proc/self/task")).entryList(QDir::Dirs | QDir::NoDotAndDotDot)) {
    QFile status(QStringLiteral("/proc/self/task/%1/status").arg(task));
    if (!status.open(QIODevice::ReadOnly)) continue;
    for (const QByteArray& line : status.readAll().split('\n'))
      if (line.contains("ctxt_switches:")) total += line.mid(line.indexOf(':') + 1).trimmed().toLongLong();
  }
  return total;
}

// Bytes the kernel's inotify marks take now, from /proc/slabinfo; -1 when it cannot be read.
long long markBytes() {
  QFile slabs(QStringLiteral("/proc/slabinfo"));
  if (!slabs.open(QIODevice::ReadOnly)) return -1;
  long long bytes = 0;
  for (const QByteArray& line : slabs.readAll().split('\n')) {
    if (!line.startsWith("inotify_inode_mark") && !line.startsWith("fsnotify_inode_mark_connector")) continue;
    const QList<QByteArray> fields = line.simplified().split(' ');
    if (fields.size() > 3) bytes += fields[1].toLongLong() * fields[3].toLongLong();
  }
  return bytes;
}

int fdinfoWatches(int descriptor) {
  QFile info(QStringLiteral("/proc/self/fdinfo/%1").arg(descriptor));
  if (!info.open(QIODevice::ReadOnly)) return -1;
  return int(info.readAll().count("inotify wd:"));
}

int dirtyOf(const WorktreeStore& store, const QString& path) {
  for (const RepoGroup& group : store.repos())
    for (const RepoGroup::Row& row : group.worktrees)
      if (row.tree.path == path) return row.status ? row.status->dirty : -1;
  return -1;
}

// 2,000 writes over 3 s from another thread; the main thread's processor time meanwhile and for
// 2 s after, its event loop asleep between the watch's batches and the measures' answers.
double flood(const QString& repo, int files) {
  const double cpuBefore = benchcommon::threadCpuMs();
  std::thread writer([&] {
    const auto start = std::chrono::steady_clock::now();
    for (int i = 0; i < 2000; ++i) {
      QFile file(fileOf(repo, (i * 7919) % files));
      if (file.open(QIODevice::Append)) file.write("flood\n");
      std::this_thread::sleep_until(start + std::chrono::microseconds(1500 * (i + 1)));
    }
  });
  spin(5000);
  writer.join();
  return benchcommon::threadCpuMs() - cpuBefore;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const int repoCount = argc > 1 ? std::max(1, std::atoi(argv[1])) : 10;
  const int files = argc > 2 ? std::max(10, std::atoi(argv[2])) : 10000;
  QStringList repos;
  QElapsedTimer making;
  making.start();
  for (int r = 0; r < repoCount; ++r) repos.append(makeRepo(QDir::homePath() + QStringLiteral("/repo%1").arg(r), files));
  std::printf("made %d repositories of %d files in %.1f s\n", repoCount, files, double(making.elapsed()) / 1000);

  WorktreeStore store;
  store.refresh(repos, true);
  if (!spinUntil([&] {
        if (store.loading() || !store.measuring().isEmpty() || !store.sizing().isEmpty()) return false;
        return std::all_of(repos.cbegin(), repos.cend(), [&](const QString& repo) { return dirtyOf(store, repo) == 0; });
      }, 600000))
    fail("the worktree store's listing");

  // Idle without the watch once the listing has settled, then the walk and idle with it.
  spin(3000);
  const long long idleOffStart = wakeUps();
  spin(10000);
  const long long idleOff = wakeUps() - idleOffStart;

  WorktreeRowWatch watch(&store);
  bool ready = false;
  QObject::connect(&watch, &WorktreeRowWatch::watchReady, [&ready] { ready = true; });
  const long long marksBefore = markBytes();
  QElapsedTimer walk;
  walk.start();
  watch.setOnScreen(true);
  if (!spinUntil([&] { return ready; }, 600000)) fail("the walk");
  const qint64 walkMs = walk.elapsed();
  const long long marksAfter = markBytes();
  spin(1500);  // the measures asked for on coming on screen
  std::printf("walk: %d directories watched (the descriptor holds %d) in %lld ms; inotify marks %s\n", watch.watchCount(),
              fdinfoWatches(watch.descriptor()), static_cast<long long>(walkMs),
              marksBefore < 0 ? "not readable"
                              : qPrintable(QStringLiteral("+%1 KiB in the kernel's slabs").arg((marksAfter - marksBefore) / 1024)));

  const int batchesBefore = watch.batches();
  const long long idleOnStart = wakeUps();
  spin(10000);
  const long long idleOn = wakeUps() - idleOnStart;
  std::printf("idle 10 s: %lld wake-ups of the process with the watch, %lld without; %d batches (target: none)\n", idleOn,
              idleOff, watch.batches() - batchesBefore);

  // One outside edit in each repository.
  std::vector<qint64> latencies;
  for (const QString& repo : repos) {
    const int before = dirtyOf(store, repo);
    QElapsedTimer clock;
    clock.start();
    QFile file(fileOf(repo, files / 2));
    if (!file.open(QIODevice::Append)) fail("an edit");
    file.write("edited\n");
    file.close();
    if (!spinUntil([&] { return dirtyOf(store, repo) != before; }, 30000)) fail("an edit reaching its row");
    latencies.push_back(clock.elapsed());
    spin(700);
  }
  std::sort(latencies.begin(), latencies.end());
  std::printf("an outside edit reached its row in %lld ms at the median, %lld ms at most (target: under 2000)\n",
              static_cast<long long>(latencies[latencies.size() / 2]), static_cast<long long>(latencies.back()));

  // The flood, with the watch and then without.
  const int batches = watch.batches();
  const int asked = watch.measuresAsked();
  const double withWatch = flood(repos.front(), files);
  std::printf("flood of 2,000 writes over 3 s: %d batches, %d measures asked, main thread %.0f ms", watch.batches() - batches,
              watch.measuresAsked() - asked, withWatch);
  watch.setOnScreen(false);
  const double withoutWatch = flood(repos.front(), files);
  std::printf(" (%.0f ms with the watch off)\n", withoutWatch);
  return 0;
}

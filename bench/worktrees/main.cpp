// Refreshes a worktree store over a generated repository (one main checkout and N linked
// worktrees of a few hundred files), forced, again and again, and measures:
//   - the time from refresh until the last size of the last repository is applied;
//   - the longest stall of the main thread (largest gap between ticks of a 1 ms timer);
// and, as the yardstick, the same git and du commands run back to back on one thread.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>
#include <QTextStream>
#include <QTimer>

#include <algorithm>
#include <cstdio>

#include "worktrees/git_tool_runner.h"
#include "worktrees/repo_queries.h"
#include "worktrees/worktree_ledger.h"
#include "worktrees/worktree_store.h"
#include "../common/bench_git.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

bool makeRepository(const QString& main, int worktrees, int files) {
  QDir().mkpath(main);
  if (!benchGit(main, {"init", "-q", "-b", "main"})) return false;
  for (int i = 0; i < files; ++i) {
    QDir().mkpath(main + QStringLiteral("/src/d%1").arg(i % 10));
    QFile file(main + QStringLiteral("/src/d%1/f%2.txt").arg(i % 10).arg(i));
    if (!file.open(QIODevice::WriteOnly)) return false;
    file.write(QByteArray(2000, static_cast<char>('a' + i % 26)));
  }
  if (!benchGit(main, {"add", "-A"}) || !benchGit(main, {"commit", "-q", "-m", "files"})) return false;
  for (int i = 0; i < worktrees; ++i)
    if (!benchGit(main, {"worktree", "add", "-q", "-b", QStringLiteral("topic-%1").arg(i), main + QStringLiteral("-worktrees/topic-%1").arg(i)}))
      return false;
  return true;
}

// The store's commands, one after another on this thread.
double backToBackMs(const QString& main) {
  QElapsedTimer timer;
  timer.start();
  const RepoProbe probed = GitWorktrees::probe(main);
  if (!probed.repo()) return -1;
  const QList<GitWorktree> trees = probed.repo()->worktrees;
  for (const GitWorktree& tree : trees) GitWorktrees::runGit(tree.path, {"log", "-1", "--format=%h %s"});
  for (const GitWorktree& tree : trees) {
    GitWorktrees::status(tree.path, QStringLiteral("main"));
    if (!tree.isMain && tree.branch) GitWorktrees::isMerged(*tree.branch, QStringLiteral("main"), main);
  }
  for (const GitWorktree& tree : trees) GitWorktrees::diskUsage(tree.path);
  return static_cast<double>(timer.nsecsElapsed()) / 1e6;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values.empty() ? 0 : values[values.size() / 2];
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  const int refreshes = argc > 1 ? std::atoi(argv[1]) : 10;
  const int worktreeCount = argc > 2 ? std::atoi(argv[2]) : 40;
  const int fileCount = argc > 3 ? std::atoi(argv[3]) : 300;
  QTemporaryDir dir;
  const QString main = QDir(dir.path()).filePath(QStringLiteral("repo"));
  WorktreeLedger::setFileOverride(QDir(dir.path()).filePath(QStringLiteral("worktrees.json")));
  out() << "generating a repository with " << worktreeCount << " worktrees of " << fileCount << " files...\n";
  out().flush();
  if (!makeRepository(main, worktreeCount, fileCount)) {
    out() << "could not generate the repository\n";
    return 1;
  }

  out() << "running the commands back to back...\n";
  out().flush();
  std::vector<double> baseline;
  for (int i = 0; i < refreshes; ++i) baseline.push_back(backToBackMs(main));
  out() << "refreshing the store...\n";
  out().flush();

  WorktreeStore store;
  QElapsedTimer sinceTick;
  qint64 longestGapNs = 0;
  qint64 longestLaterGapNs = 0;  // after the first refresh, whose availability check has no kept answer
  qint64 longestIdleGapNs = 0;   // before any refresh: what the machine's load alone costs
  bool idle = true;
  int done = 0;
  bool measuringGaps = false;
  QTimer ticker;
  ticker.setTimerType(Qt::PreciseTimer);
  ticker.setInterval(1);
  QObject::connect(&ticker, &QTimer::timeout, [&] {
    if (idle) longestIdleGapNs = std::max(longestIdleGapNs, sinceTick.nsecsElapsed());
    if (measuringGaps) longestGapNs = std::max(longestGapNs, sinceTick.nsecsElapsed());
    if (measuringGaps && done > 0) longestLaterGapNs = std::max(longestLaterGapNs, sinceTick.nsecsElapsed());
    sinceTick.restart();
  });
  ticker.start();

  std::vector<double> refreshMs;
  QElapsedTimer refreshTimer;
  std::function<void()> next;
  QObject::connect(&store, &WorktreeStore::progressChanged, [&] {
    const bool settled = !store.loading() && store.checkedAt() && store.measuring().isEmpty() && store.sizing().isEmpty();
    if (!settled || refreshTimer.isValid() == false) return;
    refreshMs.push_back(static_cast<double>(refreshTimer.nsecsElapsed()) / 1e6);
    refreshTimer.invalidate();
    if (++done == refreshes) {
      measuringGaps = false;
      app.quit();
    } else {
      QTimer::singleShot(20, next);
    }
  });
  qint64 longestRefreshCallNs = 0;
  next = [&] {
    refreshTimer.start();
    QElapsedTimer call;
    call.start();
    store.refresh({main}, true);  // its one main-thread wait: the availability check
    longestRefreshCallNs = std::max(longestRefreshCallNs, call.nsecsElapsed());
  };
  sinceTick.start();
  QTimer::singleShot(3000, [&] {
    idle = false;
    sinceTick.restart();
    measuringGaps = true;
    next();
  });
  app.exec();

  std::size_t rows = 0;
  for (const RepoGroup& group : store.repos()) rows += static_cast<std::size_t>(group.worktrees.size());
  out() << "rows per refresh: " << rows << "\n";
  out() << "store refresh until the last size (ms): median " << median(refreshMs) << ", worst "
        << *std::max_element(refreshMs.begin(), refreshMs.end()) << "\n";
  out() << "same commands back to back (ms): median " << median(baseline) << "\n";
  out() << "longest main-thread stall (ms): " << static_cast<double>(longestGapNs) / 1e6
        << ", of which the longest refresh call (the availability check) " << static_cast<double>(longestRefreshCallNs) / 1e6
        << "\n";
  out() << "longest main-thread stall after the first refresh (ms): " << static_cast<double>(longestLaterGapNs) / 1e6 << "\n";
  out() << "longest gap of the same timer over 3 s with nothing to do (ms): " << static_cast<double>(longestIdleGapNs) / 1e6
        << "\n";
  return 0;
}

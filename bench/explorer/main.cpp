// The explorer under load, in a scratch repository:
//   - a burst of 2,000 file writes spread over 3 s under a worktree: the deliveries of the one
//     watch (at most one per 0.5 s batch, plus one) and the main-thread time the panel's handling
//     of each takes beyond the store's own invalidation of the same folders, measured in the same
//     run;
//   - opening a folder of 20,000 entries: the time to the first paint of the list against the
//     bare listing of that folder (target: at most 2x);
//   - scrolling that list from top to bottom: the longest frame (target: under 16 ms) and the
//     widgets made under the list after its first screen (target: none).
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QScrollBar>
#include <QTimer>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <thread>
#include <vector>

#include "kit/paths.h"
#include "navigation/model/worktree_row_watch.h"
#include "scm/explorer_panel_sync.h"
#include "scm/explorer_rows.h"
#include "scm/file_tree_loader.h"
#include "scm/file_tree_store.h"
#include "scm/view/file_tree_view.h"
#include "scm/view/project_explorer_view.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

namespace {

void run(const QString& script) {
  if (std::system(script.toUtf8().constData()) != 0) {
    std::fprintf(stderr, "failed: %s\n", qPrintable(script));
    std::exit(1);
  }
}

void spin(qint64 ms) {
  QElapsedTimer clock;
  clock.start();
  while (clock.elapsed() < ms) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
}

QString makeRepo() {
  const QString root = QDir::homePath() + QStringLiteral("/repo");
  run(QStringLiteral("mkdir -p '%1/src' '%1/big' && cd '%1' && git init -q && for i in $(seq 1 50); do echo $i > src/f$i; done"
                     " && cd big && seq 1 20000 | sed 's/^/e/' | xargs touch && cd .. && git add src"
                     " && git -c user.email=b@x -c user.name=b commit -qm init")
          .arg(root));
  return Paths::canonical(root);
}

AppWorkspace workspaceFor(const QString& root) {
  AppWorkspace workspace;
  workspace.id = QStringLiteral("W");
  workspace.name = QStringLiteral("Bench");
  workspace.projects = {WorkspaceProject{QStringLiteral("P"), root, std::nullopt, QStringLiteral("repo"), false, std::nullopt}};
  workspace.selectedProjectId = QStringLiteral("P");
  workspace.selectedWorktreePath = root;
  workspace.expandedWorktreeKeys = QStringList{WorkspaceStore::worktreeKey(QStringLiteral("P"), root)};
  return workspace;
}

void burst(const QString& root, WorkspaceStore& workspaces, WorktreeStore& worktrees) {
  worktrees.refresh({root}, true);
  while (!worktrees.checkedAt()) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  FileTreeStore store;
  std::vector<double> handlerMs, baselineMs;
  int deliveries = 0;
  QElapsedTimer clock;
  // Connected before and after the panel's own handler, which runs between them.
  QObject::connect(&worktrees, &WorktreeStore::diskChanged, [&](const QStringList&, const QSet<QString>& directories) {
    ++deliveries;
    for (const QString& dir : directories) store.children(Paths::canonical(dir), false);
    QElapsedTimer baseline;
    baseline.start();
    for (const QString& dir : directories) store.invalidate(Paths::canonical(dir));
    baselineMs.push_back(baseline.nsecsElapsed() / 1e6);
    for (const QString& dir : directories) store.children(Paths::canonical(dir), false);
    clock.start();
  });
  ExplorerPanelSync sync(&workspaces, &worktrees, &store);
  QObject::connect(&worktrees, &WorktreeStore::diskChanged,
                   [&] { handlerMs.push_back(clock.nsecsElapsed() / 1e6); });
  WorktreeRowWatch watch(&worktrees);
  bool ready = false;
  QObject::connect(&watch, &WorktreeRowWatch::watchReady, [&ready] { ready = true; });
  sync.setOnScreen(true);
  watch.setOnScreen(true);
  while (!ready) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  spin(1500);
  deliveries = 0;
  handlerMs.clear();
  baselineMs.clear();
  std::thread writer([root] {
    for (int i = 0; i < 2000; ++i) {
      QFile file(root + QStringLiteral("/src/f%1").arg(i % 50 + 1));
      if (file.open(QIODevice::Append)) file.write("x\n");
      std::this_thread::sleep_for(std::chrono::microseconds(1500));
    }
  });
  QElapsedTimer span;
  span.start();
  while (span.elapsed() < 3000) QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
  writer.join();
  spin(1500);
  const qint64 seconds = span.elapsed();
  double worst = 0, worstBaseline = 0;
  for (size_t i = 0; i < std::min(handlerMs.size(), baselineMs.size()); ++i) {
    worst = std::max(worst, handlerMs[i] - baselineMs[i]);
    worstBaseline = std::max(worstBaseline, baselineMs[i]);
  }
  std::printf("burst: 2000 writes, %d deliveries in %lld ms (bound %lld); handler beyond the store's invalidation: worst %.3f ms"
              " (store's own invalidation worst %.3f ms)\n",
              deliveries, static_cast<long long>(seconds), static_cast<long long>(seconds / 500 + 2), worst, worstBaseline);
}

void bigFolder(const QString& root, WorkspaceStore& workspaces, WorktreeStore& worktrees) {
  const QString big = root + QStringLiteral("/big");
  QElapsedTimer bare;
  bare.start();
  const qsizetype entries = FileTreeLoader::children(big, false).size();
  const double bareMs = bare.nsecsElapsed() / 1e6;

  FileTreeStore store;
  ProjectExplorerView view(&workspaces, &worktrees, &store);
  view.resize(320, 900);
  view.show();
  spin(300);
  FileTreeView* tree = view.tree();
  const qsizetype widgetsBefore = tree->viewport()->findChildren<QWidget*>().size();
  QElapsedTimer open;
  open.start();
  workspaces.toggleDirectoryExpanded(big);
  while (view.rows()->rowCount() < entries) QCoreApplication::processEvents();
  tree->viewport()->repaint();
  const double openMs = open.nsecsElapsed() / 1e6;
  std::printf("open: %lld entries, first paint %.1f ms, bare listing %.1f ms (ratio %.2f, target <= 2)\n",
              static_cast<long long>(entries), openMs, bareMs, openMs / std::max(bareMs, 0.001));

  QScrollBar* bar = tree->verticalScrollBar();
  double worstFrame = 0;
  std::vector<double> frames;
  for (int value = 0; value <= bar->maximum(); value += 280) {
    QElapsedTimer frame;
    frame.start();
    bar->setValue(value);
    tree->viewport()->repaint();
    frames.push_back(frame.nsecsElapsed() / 1e6);
    worstFrame = std::max(worstFrame, frames.back());
  }
  std::sort(frames.begin(), frames.end());
  const qsizetype widgetsAfter = tree->viewport()->findChildren<QWidget*>().size();
  std::printf("scroll: %zu frames, median %.2f ms, worst %.2f ms (target < 16); widgets made while scrolling: %lld\n",
              frames.size(), frames[frames.size() / 2], worstFrame, static_cast<long long>(widgetsAfter - widgetsBefore));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QString root = makeRepo();
  WorkspaceStore workspaces(QDir::homePath() + QStringLiteral("/workspaces.json"));
  workspaces.setWorkspaces({workspaceFor(root)});
  workspaces.setActiveId(QStringLiteral("W"));
  WorktreeStore worktrees;
  burst(root, workspaces, worktrees);
  bigFolder(root, workspaces, worktrees);
  return 0;
}

// The branch picker of the new worktree sheet with 20,000 remote branches: how long it takes to
// open (filled, laid out and painted), and, for 50 keystrokes typed into its search field (letters
// that narrow the list and backspaces that widen it again), the time from the key to the repainted
// list. Target: median keystroke under 16 ms.
#include <QApplication>
#include <QElapsedTimer>
#include <QLineEdit>
#include <QListView>
#include <QTest>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "worktrees/view/worktree_branch_filter_model.h"
#include "worktrees/view/worktree_branch_picker.h"
#include "worktrees/view/worktree_sheet.h"

namespace {

constexpr int kRemoteBranches = 20000;

double percentile(std::vector<double> values, double p) {
  std::sort(values.begin(), values.end());
  const size_t i = std::min(values.size() - 1, static_cast<size_t>(p * (values.size() - 1) + 0.5));
  return values[i];
}

GitRepo benchRepo() {
  GitRepo repo;
  repo.root = repo.mainRoot = QStringLiteral("/srv/bench/app");
  repo.branches.append(GitBranch{QStringLiteral("main"), repo.mainRoot});
  GitWorktree main;
  main.path = repo.mainRoot;
  main.isMain = true;
  main.branch = QStringLiteral("main");
  repo.worktrees.append(main);
  return repo;
}

QStringList remoteNames() {
  static const char* const areas[] = {"feature", "fix", "release", "chore", "exp"};
  QStringList names;
  names.reserve(kRemoteBranches);
  for (int i = 0; i < kRemoteBranches; ++i)
    names << QStringLiteral("origin/%1/topic-%2-%3").arg(QLatin1String(areas[i % 5])).arg(i, 5, 10, QLatin1Char('0')).arg(i * 7919 % 1000);
  return names;
}

// Letters that narrow the list, backspaces that widen it: 50 keys in all.
std::vector<int> keystrokes() {
  std::vector<int> keys;
  for (const char* word : {"topic-12", "fix/t", "release"}) {
    for (const char* c = word; *c; ++c) keys.push_back(*c);
    for (const char* c = word; *c; ++c) keys.push_back(Qt::Key_Backspace);
  }
  for (const char* c = "feature/topic-0"; *c && keys.size() < 50; ++c) keys.push_back(*c);
  while (keys.size() < 50) keys.push_back(Qt::Key_Backspace);
  return keys;
}

void settle(QListView* list) {
  QCoreApplication::processEvents();
  list->viewport()->repaint();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  WorktreeSheet sheet(benchRepo(), remoteNames(), std::nullopt);
  sheet.show();
  QCoreApplication::processEvents();
  sheet.setUsarRemota(true);

  QElapsedTimer clock;
  clock.start();
  sheet.toggleBranchPicker();
  WorktreeBranchPicker* picker = sheet.picker();
  settle(picker->list());
  const double openMs = static_cast<double>(clock.nsecsElapsed()) / 1e6;

  std::vector<double> keyMs;
  int smallest = picker->model()->rowCount();
  for (int key : keystrokes()) {
    clock.restart();
    if (key == Qt::Key_Backspace) QTest::keyClick(picker->searchField(), Qt::Key_Backspace);
    else QTest::keyClick(picker->searchField(), static_cast<char>(key));
    settle(picker->list());
    keyMs.push_back(static_cast<double>(clock.nsecsElapsed()) / 1e6);
    smallest = std::min(smallest, picker->model()->rowCount());
  }
  std::printf("worktree picker over %d remote branches\n", kRemoteBranches);
  std::printf("  open (filled, laid out, painted): %.2f ms\n", openMs);
  std::printf("  %zu keystrokes to repainted list: median %.2f ms, p95 %.2f ms, max %.2f ms (target median < 16 ms)\n",
              keyMs.size(), percentile(keyMs, 0.5), percentile(keyMs, 0.95), percentile(keyMs, 1.0));
  std::printf("  narrowest list: %d rows; final search \"%s\"\n", smallest, qPrintable(picker->searchField()->text()));
  return percentile(keyMs, 0.5) < 16.0 ? 0 : 1;
}

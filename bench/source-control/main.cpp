// Times the source-control list on a generated repository: the parse and map of `git status
// --porcelain -z` against the git run itself, the sections' rebuild, a selection change and a
// hover (no sort), and scrolling a frame at a time. Prints the figures and the budgets (times at the 95th percentile, so that one stall of a
// loaded machine does not decide them); exits 1 when one is missed.
#include <QApplication>
#include <QDeadlineTimer>
#include <QDir>
#include <QElapsedTimer>
#include <QEnterEvent>
#include <QScrollBar>
#include <QThread>
#include <algorithm>
#include <cstdio>
#include <vector>

#include "cockpit/cockpit_store.h"
#include "kit/process/child_process.h"
#include "scm/file_tree_store.h"
#include "scm/git_file_status_parser.h"
#include "scm/git_status_queries.h"
#include "scm/source_control_panel_model.h"
#include "scm/view/source_control_file_row.h"
#include "scm/view/source_control_list_view.h"
#include "scm/view/source_control_panel.h"
#include "worktrees/workspace_store.h"
#include "vault/user_stores.h"

namespace {

constexpr int kModified = 20000;
constexpr int kUntracked = 5000;

bool gitIn(const QString& repo, const QStringList& arguments) {
  ChildProcess::Options options;
  options.program = QStringLiteral("/usr/bin/git");
  options.arguments = QStringList{QStringLiteral("-C"), repo} + arguments;
  options.timeout = std::chrono::minutes(10);
  const auto result = ChildProcess::run(options);
  if (!result.ok()) std::fprintf(stderr, "git %s: %s\n", qPrintable(arguments.join(' ')), result.standardError.constData());
  return result.ok();
}

void writeFile(const QString& path, const QByteArray& content) {
  QFile file(path);
  if (file.open(QIODevice::WriteOnly)) file.write(content);
}

bool makeRepository(const QString& repo) {
  QDir().mkpath(repo);
  for (int i = 0; i < kModified; ++i) {
    const QString folder = repo + QStringLiteral("/src/d%1").arg(i / 500);
    if (i % 500 == 0) QDir().mkpath(folder);
    writeFile(folder + QStringLiteral("/file %1.txt").arg(i), "before\n");
  }
  if (!gitIn(repo, {QStringLiteral("init"), QStringLiteral("-q"), QStringLiteral("-b"), QStringLiteral("main")}) ||
      !gitIn(repo, {QStringLiteral("add"), QStringLiteral("-A")}) ||
      !gitIn(repo, {QStringLiteral("-c"), QStringLiteral("user.name=Bench"), QStringLiteral("-c"),
                    QStringLiteral("user.email=bench@example.invalid"), QStringLiteral("commit"), QStringLiteral("-q"),
                    QStringLiteral("-m"), QStringLiteral("base")}))
    return false;
  for (int i = 0; i < kModified; ++i)
    writeFile(repo + QStringLiteral("/src/d%1/file %2.txt").arg(i / 500).arg(i), "after\n");
  // Beside tracked files, so that git lists each one instead of their folder.
  for (int i = 0; i < kUntracked; ++i)
    writeFile(repo + QStringLiteral("/src/d%1/untracked %2.txt").arg(i % (kModified / 500)).arg(i), "new\n");
  return true;
}

double median(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[values.size() / 2];
}

// The value 95 % of the samples stay at or under: one stall of a loaded machine does not decide it.
double p95(std::vector<double> values) {
  std::sort(values.begin(), values.end());
  return values[std::min(values.size() - 1, values.size() * 95 / 100)];
}

bool report(const char* what, double value, double budget, const char* unit) {
  const bool ok = value <= budget;
  std::printf("%-52s %10.3f %s (budget %.3f)%s\n", what, value, unit, budget, ok ? "" : "  MISSED");
  return ok;
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  if (argc < 2) return 2;
  const QString repo = QString::fromLocal8Bit(argv[1]);
  std::printf("generating %d modified and %d untracked files...\n", kModified, kUntracked);
  if (!makeRepository(repo)) return 1;
  bool ok = true;

  // Parse and map against the git run they read, five times each, medians.
  std::vector<double> runs, parses;
  int statuses = 0;
  const GitWorktrees::GitRead statusRead = GitWorktrees::readCommand(repo, GitWorktrees::statusArguments());
  for (int round = 0; round < 5; ++round) {
    QElapsedTimer timer;
    timer.start();
    const GitWorktrees::Output output = GitWorktrees::runRead(statusRead);
    runs.push_back(timer.nsecsElapsed() / 1e6);
    timer.restart();
    const GitStatusMap map = GitFileStatusParser::map(GitFileStatusParser::parse(output.rawOut, repo));
    parses.push_back(timer.nsecsElapsed() / 1e6);
    statuses = static_cast<int>(map.size());
  }
  std::printf("%d statuses; git status %.1f ms, parse and map %.1f ms\n", statuses, median(runs), median(parses));
  ok &= report("parse and map, share of the git run", 100.0 * median(parses) / median(runs), 20.0, "%");

  AppWorkspace workspace;
  workspace.id = QStringLiteral("B");
  workspace.name = QStringLiteral("Bench");
  workspace.selectedWorktreePath = repo;
  FileTreeStore store;
  CockpitStore cockpit;
  WorkspaceStore& workspaces = cockpit.userStores().workspaces;
  workspaces.setWorkspaces({workspace});
  workspaces.setActiveId(workspace.id);
  store.refreshGitStatus(repo);
  QDeadlineTimer deadline(std::chrono::minutes(5));
  while (!store.statusMap(repo) && !deadline.hasExpired()) {
    QApplication::processEvents(QEventLoop::AllEvents, 50);
    QThread::msleep(5);
  }
  if (!store.statusMap(repo)) return 1;

  // The first build makes every name's sort key; later rebuilds (a file changed, the status
  // read again) reuse the keys of the names they still hold.
  std::vector<double> rebuilds;
  QElapsedTimer rebuild;
  // Slots run in the order they were connected: the timer starts before the model rebuilds
  // its sections and stops right after.
  QObject::connect(&store, &FileTreeStore::gitStatusChanged, &app, [&] { rebuild.start(); });
  QElapsedTimer firstBuild;
  firstBuild.start();
  SourceControlPanelModel model(&workspaces, &store, &cockpit.registry(), &cockpit.live());
  const double firstMs = firstBuild.nsecsElapsed() / 1e6;
  QObject::connect(&store, &FileTreeStore::gitStatusChanged, &app, [&] { rebuilds.push_back(rebuild.nsecsElapsed() / 1e6); });
  for (int round = 0; round < 5; ++round) {
    writeFile(repo + QStringLiteral("/src/d0/file 0.txt"), QByteArray::number(round) + "\n");
    writeFile(repo + QStringLiteral("/src/d0/extra %1.txt").arg(round), "new\n");
    const size_t before = rebuilds.size();
    store.refreshGitStatus(repo);
    QDeadlineTimer wait(std::chrono::minutes(2));
    while (rebuilds.size() == before && !wait.hasExpired()) {
      QApplication::processEvents(QEventLoop::AllEvents, 50);
      QThread::msleep(2);
    }
  }
  if (rebuilds.empty()) return 1;
  std::printf("first build of the sections %.1f ms\n", firstMs);
  ok &= report("sections rebuilt after a change (median of 5)", median(rebuilds), 50.0, "ms");

  SourceControlPanel panel(&workspaces, &store, &cockpit.registry(), &cockpit.live());
  panel.resize(300, 900);
  panel.show();
  QApplication::processEvents();
  SourceControlListView* list = panel.listView();
  std::vector<double> selections, hovers, frames;
  int mostRows = 0;
  for (int i = 0; i < 50; ++i) {
    const QString path = panel.model()->sections()[0].rows[i].relativePath;
    QElapsedTimer timer;
    timer.start();
    panel.model()->toggleSelection(path, i % 2 == 1);  // rebinds the shown rows at once
    selections.push_back(timer.nsecsElapsed() / 1e6);
    SourceControlFileRow* row = list->shownRows()[i % list->shownRows().size()];
    timer.restart();
    QEnterEvent enter(QPointF(4, 4), QPointF(4, 4), QPointF(4, 4));
    QApplication::sendEvent(row, &enter);
    QEvent leave(QEvent::Leave);
    QApplication::sendEvent(row, &leave);
    hovers.push_back(timer.nsecsElapsed() / 1e6);
  }
  QScrollBar* bar = list->verticalScrollBar();
  for (int step = 0; step < 200; ++step) {
    QElapsedTimer timer;
    timer.start();
    bar->setValue(bar->value() + 90);
    panel.repaint();
    frames.push_back(timer.nsecsElapsed() / 1e6);
    mostRows = std::max(mostRows, static_cast<int>(list->shownRows().size()));
  }
  std::printf("medians: selection %.3f ms, hover %.3f ms, scroll frame %.3f ms\n", median(selections), median(hovers),
              median(frames));
  ok &= report("selection change, 95th percentile of 50", p95(selections), 2.0, "ms");
  ok &= report("hover in and out (strip made on the first), p95 of 50", p95(hovers), 2.0, "ms");
  ok &= report("scroll frame, 95th percentile of 200", p95(frames), 16.0, "ms");
  const int screenful = list->viewport()->height() / (SourceControlFileRow::kHeight + 2) + 2;
  ok &= report("row widgets at most (a screenful)", mostRows, screenful, "rows");
  return ok ? 0 : 1;
}

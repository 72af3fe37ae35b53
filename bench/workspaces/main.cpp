// Times the three repository identity queries over N cached folders (half in the main checkout of
// a real repository, half in a linked worktree of it) against one realpath() of the same folder,
// and `projectContaining` over P projects, the folder lying in the last one. Runs in a temporary
// HOME so that the store's first-run migration reads no real cockpit file.
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTextStream>

#include <climits>
#include <cstdlib>

#include "worktrees/repo_identity.h"
#include "worktrees/repo_queries.h"
#include "worktrees/workspace_store.h"
#include "../common/bench_git.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

template <typename Call>
double nanosPerCall(int rounds, const QStringList& paths, Call call) {
  QElapsedTimer timer;
  timer.start();
  for (int r = 0; r < rounds; ++r)
    for (const QString& path : paths) call(path);
  return static_cast<double>(timer.nsecsElapsed()) / (static_cast<double>(rounds) * paths.size());
}

}  // namespace

int main(int argc, char** argv) {
  QTemporaryDir home;
  qputenv("HOME", home.path().toUtf8());
  QCoreApplication app(argc, argv);
  const int rounds = argc > 1 ? std::atoi(argv[1]) : 50;
  const int count = argc > 2 ? std::atoi(argv[2]) : 1000;
  const int projects = argc > 3 ? std::atoi(argv[3]) : 50;

  const QString root = QDir(home.path()).canonicalPath();
  const QString main = root + "/repo";
  const QString linked = root + "/repo-worktrees/one";
  QDir().mkpath(main);
  QFile readme(main + "/README");
  if (!readme.open(QIODevice::WriteOnly) || readme.write("x\n") != 2) return 1;
  readme.close();
  if (!benchGit(main, {"init", "-q", "-b", "main"}) || !benchGit(main, {"add", "README"}) ||
      !benchGit(main, {"commit", "-q", "-m", "first"}) || !benchGit(main, {"worktree", "add", "-q", "-b", "one", linked})) {
    out() << "git failed\n";
    return 1;
  }

  // Each folder's answer comes from the real probe of its checkout, taken once.
  const RepoProbe mainProbe = GitWorktrees::probe(main);
  const RepoProbe linkedProbe = GitWorktrees::probe(linked);
  QStringList paths;
  QList<QByteArray> encoded;
  for (int i = 0; i < count; ++i) {
    const QString path = QStringLiteral("%1/src/d%2").arg(i % 2 ? linked : main).arg(i);
    QDir().mkpath(path);
    paths.append(path);
    encoded.append(QFile::encodeName(path));
  }
  RepoIdentity identity([&](const QString& path) { return path.startsWith(linked) ? linkedProbe : mainProbe; });
  int changes = 0;
  QObject::connect(&identity, &RepoIdentity::changed, [&changes] { ++changes; });
  for (const QString& path : paths) identity.key(path);
  while (changes < count) QCoreApplication::processEvents(QEventLoop::WaitForMoreEvents);

  volatile qsizetype sink = 0;
  char resolved[PATH_MAX];
  // One warm-up pass, so that both sides meet the same file-system caches.
  for (const QByteArray& bytes : encoded) sink = sink + (::realpath(bytes.constData(), resolved) != nullptr);
  QElapsedTimer timer;
  timer.start();
  for (int r = 0; r < rounds; ++r)
    for (const QByteArray& bytes : encoded) sink = sink + (::realpath(bytes.constData(), resolved) != nullptr);
  const double realpathOnly = static_cast<double>(timer.nsecsElapsed()) / (static_cast<double>(rounds) * count);
  const double keyNs = nanosPerCall(rounds, paths, [&](const QString& path) { sink = sink + identity.key(path).size(); });
  const double repoNs = nanosPerCall(rounds, paths, [&](const QString& path) { sink = sink + identity.isRepo(path); });
  const double worktreeNs = nanosPerCall(rounds, paths, [&](const QString& path) { sink = sink + identity.isWorktree(path); });

  out() << "repository identity over " << count << " cached folders, " << rounds << " rounds\n";
  out() << QStringLiteral("  realpath()    %1 us/call\n").arg(realpathOnly / 1000.0, 0, 'f', 3);
  out() << QStringLiteral("  key           %1 us/call  %2x realpath\n").arg(keyNs / 1000.0, 0, 'f', 3).arg(keyNs / realpathOnly, 0, 'f', 2);
  out() << QStringLiteral("  isRepo        %1 us/call  %2x realpath\n").arg(repoNs / 1000.0, 0, 'f', 3).arg(repoNs / realpathOnly, 0, 'f', 2);
  out() << QStringLiteral("  isWorktree    %1 us/call  %2x realpath\n").arg(worktreeNs / 1000.0, 0, 'f', 3).arg(worktreeNs / realpathOnly, 0, 'f', 2);

  WorkspaceStore store(root + "/workspaces.json");
  AppWorkspace workspace = *store.active();
  for (int i = 0; i < projects; ++i) {
    const QString folder = QStringLiteral("%1/projects/p%2").arg(root).arg(i);
    QDir().mkpath(folder + "/src/deep");
    workspace.projects.append(WorkspaceProject{.id = QString::number(i), .repoRoot = folder, .name = QString::number(i)});
  }
  store.setWorkspaces({workspace});
  const QStringList inLast{QStringLiteral("%1/projects/p%2/src/deep").arg(root).arg(projects - 1)};
  const int lookups = rounds * 20;
  const double containingNs = nanosPerCall(lookups, inLast, [&](const QString& path) {
    sink = sink + (store.projectContaining(path) ? 1 : 0);
  });
  out() << QStringLiteral("projectContaining over %1 projects (folder in the last): %2 us/call, %3x realpath\n")
               .arg(projects)
               .arg(containingNs / 1000.0, 0, 'f', 2)
               .arg(containingNs / realpathOnly, 0, 'f', 1);
  out().flush();
  return 0;
}

// The worktree sheets by hand, each printing what it hands back as one JSON line:
//   worktree-sheets new <repo>                      the new worktree sheet; prints the intent
//   worktree-sheets fork <repo> [--session NAME]    the fork sheet, based on the repo's branch
//   worktree-sheets hooks <repo>                    the hook scripts sheet; prints what is stored
//   worktree-sheets remove <worktree> [--with-branch]
//        the real removal: confirmation, approval of a shared script, archive script, git, the
//        ledger; every toast is echoed on standard output as "toast: <text>"
// A cancelled sheet prints {"cancelled":true} and exits 1.
#include <QApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTextStream>
#include <QTimer>
#include <QWidget>

#include <cstdio>

#include "kit/toaster.h"
#include "worktrees/view/fork_worktree_sheet.h"
#include "worktrees/view/worktree_hooks_sheet.h"
#include "worktrees/view/worktree_remove_confirmation_modifier.h"
#include "worktrees/view/worktree_removal_support.h"
#include "worktrees/view/worktree_sheet.h"
#include "cockpit/cockpit_store.h"
#include "worktrees/repo_queries.h"
#include "worktrees/worktree_hook_settings.h"
#include "worktrees/worktree_ledger.h"
#include "kit/paths.h"
#include "shell/app_hooks.h"

namespace {

void printLine(const QJsonObject& object) {
  std::fputs(QJsonDocument(object).toJson(QJsonDocument::Compact).constData(), stdout);
  std::fputc('\n', stdout);
  std::fflush(stdout);
}

int usage() {
  std::fputs("usage: worktree-sheets new <repo>\n"
             "       worktree-sheets fork <repo> [--session NAME]\n"
             "       worktree-sheets hooks <repo>\n"
             "       worktree-sheets remove <worktree> [--with-branch]\n",
             stderr);
  return 2;
}

std::optional<GitRepo> probed(const QString& path) {
  const RepoProbe probe = GitWorktrees::probe(path);
  if (const GitRepo* repo = probe.repo()) return *repo;
  std::fprintf(stderr, "not a git repository: %s\n", qPrintable(path));
  return std::nullopt;
}

void cancelled() {
  printLine({{QStringLiteral("cancelled"), true}});
  QCoreApplication::exit(1);
}

int showNew(const GitRepo& repo) {
  WorktreeSheet sheet(repo, GitWorktrees::remoteBranches(repo.mainRoot), std::nullopt);
  sheet.onCancel = cancelled;
  sheet.onCreate = [&sheet](const WorktreeIntent& intent) {
    const bool fresh = intent.kind == WorktreeIntent::Kind::newBranch;
    QJsonObject line{{QStringLiteral("intent"), fresh ? QStringLiteral("newBranch") : QStringLiteral("existingBranch")},
                     {QStringLiteral("mainRoot"), intent.mainRoot},
                     {fresh ? QStringLiteral("name") : QStringLiteral("branch"), intent.branch}};
    if (fresh) line.insert(QStringLiteral("base"), intent.base);
    printLine(line);
    sheet.hide();
    QCoreApplication::exit(0);
  };
  sheet.open();
  return QApplication::exec();
}

int showFork(const GitRepo& repo, const QString& sessionName) {
  std::optional<QString> base;
  for (const GitWorktree& tree : repo.worktrees)
    if (tree.path == Paths::canonical(repo.root)) base = tree.branch;
  if (!base) {
    std::fputs("the checkout has no branch to fork from\n", stderr);
    return 2;
  }
  ForkWorktreeSheet sheet(sessionName, repo, *base);
  sheet.onCancel = cancelled;
  sheet.onFork = [&sheet](const QString& name) {
    printLine({{QStringLiteral("fork"), name}});
    sheet.hide();
    QCoreApplication::exit(0);
  };
  sheet.open();
  return QApplication::exec();
}

int showHooks(const QString& mainRoot) {
  WorktreeHooksSheet sheet(mainRoot, Paths::lastPathComponent(mainRoot));
  QObject::connect(&sheet, &QDialog::finished, [mainRoot](int result) {
    const WorktreeHookBundle stored = WorktreeHookSettings::editableBundle(mainRoot);
    printLine({{QStringLiteral("result"), result == QDialog::Accepted ? QStringLiteral("done") : QStringLiteral("cancelled")},
               {QStringLiteral("setupScript"), stored.setupScript},
               {QStringLiteral("archiveScript"), stored.archiveScript},
               {QStringLiteral("waitForSetup"), stored.waitForSetup}});
    QCoreApplication::exit(result == QDialog::Accepted ? 0 : 1);
  });
  sheet.open();
  return QApplication::exec();
}

std::optional<RepoGroup::Row> rowOf(const GitRepo& repo, const QString& path) {
  const QString normal = Paths::canonical(path);
  for (const GitWorktree& tree : repo.worktrees) {
    if (tree.path != normal) continue;
    RepoGroup::Row row{tree, WorktreeLedger::shared().origin(tree.path), std::nullopt, false, std::nullopt,
                       std::nullopt, false, std::nullopt};
    if (!tree.prunable) row.status = GitWorktrees::status(tree.path, row.origin ? std::optional(row.origin->base) : std::nullopt);
    return row;
  }
  return std::nullopt;
}

int runRemoval(const QString& path, bool withBranch) {
  const std::optional<GitRepo> repo = probed(path);
  if (!repo) return 2;
  const std::optional<RepoGroup::Row> row = rowOf(*repo, path);
  if (!row || row->tree.isMain) {
    std::fputs("not a linked worktree of its repository\n", stderr);
    return 2;
  }
  QObject::connect(&Toaster::shared(), &Toaster::presented, [](const QString& message) {
    std::printf("toast: %s\n", qPrintable(message));
    std::fflush(stdout);
  });
  CockpitStore cockpit;
  QWidget window;
  window.setWindowTitle(QStringLiteral("worktree-sheets remove"));
  window.resize(480, 200);
  window.show();
  WorktreeRemoveConfirmationModifier modifier(&window, cockpit.registry(), cockpit.live());
  bool removed = false;
  modifier.onRemoved = [&removed] { removed = true; };
  modifier.setRequest(WorktreeRemovalSupport::makeRequest(*row, repo->mainRoot, cockpit.registry(), cockpit.live(), withBranch));
  // Done once no dialog holds a request, no removal runs and every toast was presented.
  QTimer poll;
  QObject::connect(&poll, &QTimer::timeout, [&] {
    if (modifier.request() || WorktreeRemovalSupport::removing(row->tree.path) || Toaster::shared().queuedCount() > 0) return;
    QCoreApplication::exit(removed ? 0 : 1);
  });
  poll.start(200);
  return QApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  AppHooks::install();  // the widget and desktop hooks, as the app installs them
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  const QStringList args = app.arguments().mid(1);
  if (args.size() < 2) return usage();
  const QString command = args[0];
  const QString target = Paths::expandTilde(args[1]);
  if (command == QLatin1String("remove")) return runRemoval(target, args.contains(QStringLiteral("--with-branch")));
  const std::optional<GitRepo> repo = probed(target);
  if (!repo) return 2;
  if (command == QLatin1String("new")) return showNew(*repo);
  if (command == QLatin1String("hooks")) return showHooks(repo->mainRoot);
  if (command == QLatin1String("fork")) {
    const qsizetype at = args.indexOf(QStringLiteral("--session"));
    return showFork(*repo, at >= 0 && at + 1 < args.size() ? args[at + 1] : QStringLiteral("session"));
  }
  return usage();
}

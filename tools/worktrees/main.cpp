// The worktree core by hand:
//   worktrees list <folder>...                       groups and rows as the three passes fill them
//   worktrees new <mainRoot> <name> --base <ref>     a new branch in a new worktree
//   worktrees remove <path> --from <mainRoot> [--force]
//   worktrees hooks <mainRoot> [--approve setup|archive]
#include <QCoreApplication>
#include <QFileInfo>
#include <QTextStream>

#include <cstdio>

#include "worktrees/repo_queries.h"
#include "worktrees/worktree_changes.h"
#include "worktrees/worktree_hook_settings.h"
#include "worktrees/worktree_ledger.h"
#include "worktrees/worktree_store.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

int usage() {
  out() << "usage: worktrees list <folder>...\n"
           "       worktrees new <mainRoot> <name> --base <ref>\n"
           "       worktrees remove <path> --from <mainRoot> [--force]\n"
           "       worktrees hooks <mainRoot> [--approve setup|archive]\n";
  out().flush();
  return 2;
}

QString failureText(const GitFailure& failure) {
  static const char* const kinds[] = {"not a repository", "destination occupied", "invalid branch name",
                                      "branch exists", "git failed", "git unavailable", "timed out"};
  const QString kind = QString::fromLatin1(kinds[static_cast<int>(failure.kind)]);
  return failure.payload.isEmpty() ? kind : kind + QStringLiteral(": ") + failure.payload;
}

QString optionalText(const std::optional<QString>& text) { return text ? *text : QStringLiteral("-"); }

void printListing(const WorktreeStore& store) {
  out() << "listed " << store.repos().size() << " repositories\n";
  for (const RepoGroup& group : store.repos()) {
    out() << group.mainRoot << "  (" << group.identity << ")\n";
    for (const RepoGroup::Row& row : group.worktrees) {
      out() << "  " << optionalText(row.tree.branch) << "  " << row.tree.path;
      if (row.tree.isMain) out() << "  [main]";
      if (row.tree.locked) out() << "  [locked " << *row.tree.locked << "]";
      if (row.tree.prunable) out() << "  [prunable]";
      if (row.byTool) out() << "  [tool]";
      if (row.origin) out() << "  [from " << row.origin->base << "]";
      out() << "  " << optionalText(row.lastCommit) << "\n";
    }
  }
}

void printStatuses(const RepoGroup& group) {
  out() << "status " << group.mainRoot << "\n";
  for (const RepoGroup::Row& row : group.worktrees) {
    out() << "  " << row.tree.path;
    if (row.status)
      out() << "  dirty " << row.status->dirty << "  ahead " << row.status->ahead << "  behind " << row.status->behind
            << "  upstream " << optionalText(row.status->upstream);
    if (row.mergedIntoBase) out() << "  merged " << (*row.mergedIntoBase ? "yes" : "no");
    out() << "\n";
  }
}

void printSizes(const RepoGroup& group) {
  out() << "sizes " << group.mainRoot << "\n";
  for (const RepoGroup::Row& row : group.worktrees)
    out() << "  " << row.tree.path << "  " << (row.diskBytes ? QString::number(*row.diskBytes) : QStringLiteral("-")) << "\n";
}

int list(QCoreApplication& app, const QStringList& folders) {
  WorktreeStore store;
  bool listed = false;
  QSet<QString> measuring, sizing;
  QObject::connect(&store, &WorktreeStore::progressChanged, [&] {
    if (store.gitMissing()) {
      out() << "git cannot run\n";
      app.exit(1);
      return;
    }
    if (!listed && !store.loading() && store.checkedAt()) {
      listed = true;
      printListing(store);
      measuring = store.measuring();
      sizing = store.sizing();
    }
    for (const RepoGroup& group : store.repos()) {
      if (measuring.contains(group.identity) && !store.measuring().contains(group.identity)) printStatuses(group);
      if (sizing.contains(group.identity) && !store.sizing().contains(group.identity)) printSizes(group);
    }
    measuring = store.measuring();
    sizing = store.sizing();
    out().flush();
    if (listed && measuring.isEmpty() && sizing.isEmpty()) app.exit(0);
  });
  QStringList absolute;
  for (const QString& folder : folders) absolute.append(QFileInfo(folder).absoluteFilePath());
  store.refresh(absolute, true);
  if (store.gitMissing()) return 1;
  return app.exec();
}

int create(QCoreApplication& app, const QString& mainRoot, const QString& name, const QString& base) {
  int code = 1;
  GitWorktrees::materialize(WorktreeIntent::newBranch(mainRoot, name, base), &app, [&](GitWorktrees::MaterializeResult result) {
    if (const auto* made = std::get_if<MaterializedWorktree>(&result)) {
      WorktreeLedger::shared().record(made->path, base, name);
      out() << (made->created ? "created " : "reused ") << made->path << "\n";
      code = 0;
    } else {
      out() << failureText(std::get<GitFailure>(result)) << "\n";
    }
    app.exit(code);
  });
  app.exec();
  return code;
}

// Names the ignored entries the removal deleted with the worktree, as the removal sheet names
// them before: read before the removal, told once it succeeded.
void printIgnored(const QStringList& ignored) {
  if (ignored.isEmpty()) return;
  out() << "deleted with it, ignored by git:\n";
  for (const QString& entry : ignored) out() << "  " << entry << "\n";
}

int removeWorktree(QCoreApplication& app, const QString& path, const QString& mainRoot, bool force) {
  int code = 1;
  const QStringList ignored = GitWorktrees::status(path, std::nullopt).value_or(GitStatus{}).ignored;
  GitWorktrees::remove(path, mainRoot, force, &app, [&](GitWorktrees::ChangeResult result) {
    if (result) {
      out() << failureText(*result) << "\n";
    } else {
      WorktreeLedger::shared().forget(path);
      out() << "removed " << path << "\n";
      printIgnored(ignored);
      code = 0;
    }
    app.exit(code);
  });
  app.exec();
  return code;
}

void printPlan(const char* title, const WorktreeHookPlan& plan) {
  out() << title << "\n  local:\n" << plan.local << "\n  shared:\n" << plan.shared << "\n";
  if (plan.shared.isEmpty()) return;
  out() << "  shared digest " << plan.sharedDigest << (plan.sharedApproved ? "  approved\n" : "  not approved\n");
  // What the approval covers, as the approval sheet lists it: the shared file and every file the
  // script runs.
  out() << "  covers: " << (QStringList{WorktreeHookSettings::sharedFileName()} + plan.coveredFiles).join(QStringLiteral(", "))
        << "\n";
}

int hooks(const QString& mainRoot, const QString& approve) {
  if (approve == QLatin1String("setup") || approve == QLatin1String("archive")) {
    const WorktreeHookKind kind = approve == QLatin1String("setup") ? WorktreeHookKind::setup : WorktreeHookKind::archive;
    const WorktreeHookPlan planned = WorktreeHookSettings::plan(kind, mainRoot);
    if (planned.shared.isEmpty()) {
      out() << "no shared " << approve << " script\n";
      return 1;
    }
    WorktreeHookSettings::approve(planned);
    out() << "approved " << approve << " " << planned.sharedDigest << "\n";
  } else if (!approve.isEmpty()) {
    return usage();
  }
  printPlan("setup", WorktreeHookSettings::plan(WorktreeHookKind::setup, mainRoot));
  printPlan("archive", WorktreeHookSettings::plan(WorktreeHookKind::archive, mainRoot));
  out() << "wait for setup: " << (WorktreeHookSettings::localBundle(mainRoot).waitForSetup ? "yes" : "no") << "\n";
  return 0;
}

QString optionValue(const QStringList& args, const QString& name) {
  const qsizetype at = args.indexOf(name);
  return at >= 0 && at + 1 < args.size() ? args.at(at + 1) : QString();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  QCoreApplication::setOrganizationName(QStringLiteral("Ambrel"));
  QCoreApplication::setApplicationName(QStringLiteral("ambrel"));
  const QStringList args = app.arguments().mid(1);
  const QString command = args.value(0);
  int code = 2;
  if (command == QLatin1String("list") && args.size() >= 2) {
    code = list(app, args.mid(1));
  } else if (command == QLatin1String("new") && args.size() >= 5 && !optionValue(args, "--base").isEmpty()) {
    code = create(app, args.at(1), args.at(2), optionValue(args, "--base"));
  } else if (command == QLatin1String("remove") && args.size() >= 4 && !optionValue(args, "--from").isEmpty()) {
    code = removeWorktree(app, args.at(1), optionValue(args, "--from"), args.contains(QStringLiteral("--force")));
  } else if (command == QLatin1String("hooks") && args.size() >= 2) {
    code = hooks(args.at(1), optionValue(args, "--approve"));
  } else {
    code = usage();
  }
  out().flush();
  return code;
}

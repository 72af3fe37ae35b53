// The workspace store and repository identity by hand, over ~/.ambrel/workspaces.json:
//   workspaces show               the active workspace as JSON
//   workspaces add <folder>       adds the folder's repository (or the folder) as a project
//   workspaces identity <folder>  key, isRepo and isWorktree once git has answered
#include <QCoreApplication>
#include <QJsonDocument>
#include <QTextStream>
#include <QTimer>

#include "cockpit/cockpit_prefs.h"
#include "worktrees/repo_identity.h"
#include "worktrees/workspace_file.h"
#include "worktrees/workspace_store.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

int usage() {
  out() << "usage: workspaces show\n"
           "       workspaces add <folder>\n"
           "       workspaces identity <folder>\n";
  out().flush();
  return 2;
}

int show(const WorkspaceStore& workspaces) {
  const std::optional<AppWorkspace> active = workspaces.active();
  if (!active) {
    out() << "no workspace\n";
    return 1;
  }
  out() << QJsonDocument(WorkspaceFile::encodeWorkspace(*active)).toJson(QJsonDocument::Indented);
  return 0;
}

int add(WorkspaceStore& workspaces, const QString& folder) {
  const std::optional<WorkspaceProject> project = workspaces.addProject(folder);
  if (!project) {
    out() << "not added: the folder does not exist, or git gave no answer (see the debug log)\n";
    return 1;
  }
  out() << project->name << "  " << project->repoRoot << (project->isFolderOnly ? "  [folder]" : "  [repository]")
        << "  " << project->id << '\n';
  return 0;
}

// The first query starts the probe; the answer is printed when it lands (or after 90 s, the
// fallback, when git never answered).
int identity(const QString& folder) {
  RepoIdentity& identities = RepoIdentity::shared();
  const auto print = [&identities, folder] {
    out() << "key " << identities.key(folder) << "\nisRepo " << (identities.isRepo(folder) ? "true" : "false")
          << "\nisWorktree " << (identities.isWorktree(folder) ? "true" : "false") << '\n';
    out().flush();
  };
  identities.key(folder);
  QObject::connect(&identities, &RepoIdentity::changed, qApp, [print] {
    print();
    QCoreApplication::exit(0);
  });
  QTimer::singleShot(90000, qApp, [print] {
    out() << "git gave no answer; the fallback:\n";
    print();
    QCoreApplication::exit(1);
  });
  return QCoreApplication::exec();
}

}  // namespace

int main(int argc, char** argv) {
  QCoreApplication app(argc, argv);
  // As in the app: a first run builds the first workspace from the cockpit's saved cards.
  WorkspaceStore::setLegacyFolders([] { return CockpitPrefs().slotFolders(); });
  const QStringList args = app.arguments().mid(1);
  WorkspaceStore workspaces;
  int rc = 2;
  if (args.size() == 1 && args[0] == QLatin1String("show"))
    rc = show(workspaces);
  else if (args.size() == 2 && args[0] == QLatin1String("add"))
    rc = add(workspaces, args[1]);
  else if (args.size() == 2 && args[0] == QLatin1String("identity"))
    rc = identity(args[1]);
  else
    return usage();
  out().flush();
  return rc;
}

// The source-control list by hand:
//   source-control <worktree>           adds the repository to the active workspace when it is
//                                       missing, selects the worktree, shows the panel and prints
//                                       the targets and pending lists its clicks set
//   source-control <worktree> --print   prints the sections and exits
#include <QApplication>
#include <QDir>
#include <QTextStream>

#include "cockpit/cockpit_store.h"
#include "kit/native_name.h"
#include "kit/paths.h"
#include "scm/file_tree_store.h"
#include "scm/source_control_panel_model.h"
#include "scm/view/source_control_panel.h"
#include "worktrees/workspace_store.h"

namespace {

QTextStream& out() {
  static QTextStream stream(stdout);
  return stream;
}

void say(const QString& line) {
  out() << line << '\n';
  out().flush();
}

// Shown as the list shows names: bytes that are not UTF-8 as U+FFFD, a line feed escaped.
QString shown(const QString& path) { return NativeName::display(path).replace(QLatin1Char('\n'), QStringLiteral("\\n")); }

QString joined(const QStringList& paths) {
  QStringList names;
  for (const QString& path : paths) names.append(shown(path));
  return names.join(QStringLiteral(", "));
}

void selectWorktree(const QString& worktree) {
  WorkspaceStore& workspaces = WorkspaceStore::shared();
  auto project = workspaces.projectContaining(worktree);
  if (!project) {
    project = workspaces.addProject(worktree);
    if (project) say(QStringLiteral("added %1 to the active workspace").arg(project->repoRoot));
  }
  workspaces.selectWorktree(worktree, project ? std::optional<QString>(project->id) : std::nullopt);
  say(QStringLiteral("selected %1").arg(worktree));
}

void printSections(const SourceControlPanelModel& model) {
  if (const auto error = model.statusError()) say(QStringLiteral("status failed: ") + *error);
  if (model.sections().isEmpty()) say(QStringLiteral("clean"));
  for (const SourceControlPanelModel::Section& section : model.sections()) {
    say(SourceControlAreas::rawValue(section.area) + QStringLiteral(" (%1)").arg(section.rows.size()));
    for (const GitFileStatus& row : section.rows)
      say(QStringLiteral("  %1%2 %3").arg(row.index, row.workTree, shown(row.relativePath)));
  }
}

void printTargets(const SourceControlPanelModel& model) {
  if (const auto& t = model.diffTarget())
    say(QStringLiteral("diff target: %1 staged=%2").arg(shown(t->path), t->staged ? "true" : "false"));
  if (const auto& t = model.threeWayTarget()) say(QStringLiteral("three-way target: %1").arg(shown(t->path)));
  if (const auto& t = model.agentDiffTarget())
    say(QStringLiteral("agent diff target: %1 session %2").arg(shown(t->path), t->sessionId));
}

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList arguments = app.arguments().mid(1);
  if (arguments.isEmpty() || arguments.first().startsWith(QLatin1Char('-'))) {
    say(QStringLiteral("usage: source-control <worktree> [--print]"));
    return 2;
  }
  const QString worktree = Paths::canonical(arguments.first());
  if (!QDir(worktree).exists()) {
    say(QStringLiteral("no such folder: ") + worktree);
    return 1;
  }
  selectWorktree(worktree);
  FileTreeStore store;
  CockpitStore cockpit;
  if (arguments.contains(QStringLiteral("--print"))) {
    SourceControlPanelModel model(&WorkspaceStore::shared(), &store, &cockpit);
    // Both answers: the status read and the unmerged paths.
    bool unmergedRead = false;
    auto printWhenRead = [&] {
      if (!unmergedRead || store.isLoading(worktree)) return;
      printSections(model);
      app.quit();
    };
    QObject::connect(&model, &SourceControlPanelModel::refreshFinished, &app, [&] {
      unmergedRead = true;
      printWhenRead();
    });
    QObject::connect(&store, &FileTreeStore::loadingGitChanged, &app, printWhenRead);
    model.appeared();
    return app.exec();
  }
  SourceControlPanel panel(&WorkspaceStore::shared(), &store, &cockpit);
  panel.setWindowTitle(QStringLiteral("Source Control"));
  panel.resize(320, 640);
  SourceControlPanelModel* model = panel.model();
  model->onToast = [](const QString& text, Toaster::Style) { say(QStringLiteral("toast: ") + text); };
  QObject::connect(model, &SourceControlPanelModel::targetsChanged, &app, [model] { printTargets(*model); });
  QObject::connect(model, &SourceControlPanelModel::selectionChanged, &app, [model] {
    QStringList selected(model->selectedPaths().cbegin(), model->selectedPaths().cend());
    selected.sort();
    say(QStringLiteral("selected: ") + joined(selected));
  });
  QObject::connect(model, &SourceControlPanelModel::pendingChanged, &app, [model] {
    if (model->pendingUnstagePaths()) say(QStringLiteral("pending unstage: ") + joined(*model->pendingUnstagePaths()));
    if (model->pendingDiscardPaths()) say(QStringLiteral("pending discard: ") + joined(*model->pendingDiscardPaths()));
  });
  panel.show();
  return app.exec();
}

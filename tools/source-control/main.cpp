// The source-control list by hand:
//   source-control <worktree>           adds the repository to the active workspace when it is
//                                       missing, selects the worktree, shows the panel and prints
//                                       the targets and pending lists its clicks set
//   source-control <worktree> --print   prints the sections and exits
//   source-control <worktree> stage|unstage|discard <path>...
//   source-control <worktree> commit <message>
//                                       runs the panel's git action and prints its toast (or
//                                       why the commit failed)
//   source-control <worktree> generate  prints the generated message, or why there is none
//   source-control settings <main root> opens the commit-message settings sheet
//   source-control <worktree> diff <path> [--staged] | combined | three-way <path> |
//                  agent <session> [<path>] | pr
//                                       opens that sheet and prints its state once loaded
#include <QApplication>
#include <QDir>
#include <QTextStream>
#include <functional>
#include <memory>

#include <QFileInfo>

#include "cockpit/cockpit_store.h"
#include "scm/commit_message/commit_message_generator.h"
#include "scm/commit_message/view/commit_message_ai_sheet.h"
#include "scm/diff/view/agent_edit_diff_viewer_view.h"
#include "scm/diff/view/agent_session_edits_viewer_view.h"
#include "scm/diff/view/combined_diff_viewer_view.h"
#include "scm/diff/view/diff_scroll_panel.h"
#include "scm/diff/view/diff_sheet_body.h"
#include "scm/diff/view/diff_viewer_view.h"
#include "scm/diff/view/three_way_diff_viewer_view.h"
#include "scm/pull_request/view/pull_request_sheet.h"
#include "scm/recent_work_cache.h"
#include "kit/text/native_name.h"
#include "kit/paths.h"
#include "scm/file_tree_store.h"
#include "scm/source_control_panel_model.h"
#include "scm/view/source_control_panel.h"
#include "worktrees/workspace_store.h"
#include "vault/owned_user_stores.h"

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

void selectWorktree(WorkspaceStore& workspaces, const QString& worktree) {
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

// Calls `act` once the shown worktree's status and unmerged paths are read.
void whenRead(QApplication& app, SourceControlPanelModel& model, FileTreeStore& store, const QString& worktree,
              std::function<void()> act) {
  auto unmergedRead = std::make_shared<bool>(false);
  auto acted = std::make_shared<bool>(false);
  auto actWhenRead = [&store, worktree, unmergedRead, acted, act] {
    if (!*unmergedRead || store.isLoading(worktree) || *acted) return;
    *acted = true;
    act();
  };
  QObject::connect(&model, &SourceControlPanelModel::refreshFinished, &app, [unmergedRead, actWhenRead] {
    *unmergedRead = true;
    actWhenRead();
  });
  QObject::connect(&store, &FileTreeStore::loadingGitChanged, &app, actWhenRead);
  model.appeared();
}

// stage, unstage, discard, commit and generate: one action, its toasts printed, then the exit.
int runAction(QApplication& app, const UserStores& stores, const QString& worktree, const QString& action,
              const QStringList& rest) {
  FileTreeStore store;
  CockpitStore cockpit(stores);
  SourceControlPanelModel model(&cockpit.userStores().workspaces, &store, &cockpit.registry(), &cockpit.live());
  CommitMessageGenerator generator(&model);
  int status = 0;
  model.onToast = [&status](const QString& text, Toaster::Style style) {
    if (style == Toaster::Style::error) status = 1;
    say(QStringLiteral("toast: ") + text);
  };
  QObject::connect(&model, &SourceControlPanelModel::gitActionFinished, &app, [&app, &model, &status](bool succeeded) {
    // A failed commit is told by the commit bar, not by a toast: its reason is printed whole.
    if (!succeeded && model.commitFailure()) {
      status = 1;
      say(QStringLiteral("commit failed: ") + *model.commitFailure());
    }
    app.quit();
  });
  QObject::connect(&generator, &CommitMessageGenerator::finished, &app, [&app, &model](bool applied) {
    if (applied) say(model.commitMessage());
    app.quit();
  });
  whenRead(app, model, store, worktree, [&] {
    if (action == QLatin1String("stage")) {
      model.runStage(rest);
    } else if (action == QLatin1String("unstage")) {
      model.runUnstage(rest, true);
    } else if (action == QLatin1String("discard")) {
      model.runDiscard(rest, true);
    } else if (action == QLatin1String("commit")) {
      model.setCommitMessage(rest.join(QLatin1Char(' ')));
      model.runCommit();
    } else {
      generator.generate();
    }
    // An action that had nothing to do starts nothing.
    if (!model.busy() && !generator.generating()) {
      say(QStringLiteral("nothing to do"));
      status = 1;
      app.quit();
    }
  });
  app.exec();
  return status;
}

int openSettings(QApplication& app, const QString& mainRoot) {
  CommitMessageAISheet sheet(mainRoot, QFileInfo(mainRoot).fileName());
  sheet.onToast = [](const QString& text, Toaster::Style) { say(QStringLiteral("toast: ") + text); };
  QObject::connect(&sheet, &QDialog::finished, &app, [&app](int result) {
    say(result == QDialog::Accepted ? QStringLiteral("saved") : QStringLiteral("closed"));
    app.quit();
  });
  sheet.show();
  return app.exec();
}

const char* stateName(DiffSheetBody::State state) {
  switch (state) {
    case DiffSheetBody::State::loading: return "loading";
    case DiffSheetBody::State::tooLarge: return "too large";
    case DiffSheetBody::State::error: return "error";
    case DiffSheetBody::State::content: return "content";
    case DiffSheetBody::State::empty: return "empty";
  }
  return "";
}

// Prints a sheet's state and rows each time a load lands; the sheet stays open until closed.
void printRows(DiffSheetBody* body, const QList<DiffScrollPanel*>& panels) {
  say(QStringLiteral("state: ") + QString::fromLatin1(stateName(body->state())));
  for (DiffScrollPanel* panel : panels) {
    say(QStringLiteral("rows %1, %2 points high").arg(panel->rows().size()).arg(panel->contentHeight()));
    for (const DiffRow& row : panel->rows()) say(QStringLiteral("  ") + shown(row.text));
  }
}

int runSheet(QApplication& app, const QString& worktree, const QString& sheetName, const QStringList& rest) {
  const bool staged = rest.contains(QStringLiteral("--staged"));
  QStringList names = rest;
  names.removeAll(QStringLiteral("--staged"));
  static RecentWorkCache recentWork;
  DiffSheet* sheet = nullptr;
  std::function<void()> print;
  if (sheetName == QLatin1String("diff") && !names.isEmpty()) {
    auto* view = new DiffViewerView(names.first(), staged, worktree);
    print = [view] { printRows(view->body(), {view->panel()}); };
    sheet = view;
  } else if (sheetName == QLatin1String("combined")) {
    auto* view = new CombinedDiffViewerView(worktree);
    print = [view] { printRows(view->body(), {view->panel()}); };
    sheet = view;
  } else if (sheetName == QLatin1String("three-way") && !names.isEmpty()) {
    auto* view = new ThreeWayDiffViewerView(names.first(), worktree);
    using Column = ThreeWayDiffViewerView::Column;
    print = [view] { printRows(view->body(), {view->panel(Column::ours), view->panel(Column::base), view->panel(Column::theirs)}); };
    sheet = view;
  } else if (sheetName == QLatin1String("agent") && !names.isEmpty()) {
    if (names.size() > 1) {
      auto* view = new AgentEditDiffViewerView(names[1], worktree, names.first(), names.first(), &recentWork);
      print = [view] { printRows(view->body(), {view->panel()}); };
      sheet = view;
    } else {
      auto* view = new AgentSessionEditsViewerView(worktree, names.first(), names.first(), &recentWork);
      print = [view] { printRows(view->body(), {view->panel()}); };
      sheet = view;
    }
  } else {
    say(QStringLiteral("usage: source-control <worktree> diff <path> [--staged] | combined | three-way <path> | agent "
                       "<session> [<path>] | pr"));
    return 2;
  }
  QObject::connect(sheet, &DiffSheet::loaded, &app, print);
  QObject::connect(sheet, &QDialog::finished, &app, &QApplication::quit);
  sheet->show();
  return app.exec();
}

int runPullRequest(QApplication& app, const QString& worktree, const QString& title) {
  QObject outcomes;
  auto* sheet = new PullRequestSheet(worktree, title, &outcomes, [&app](const QString& text, Toaster::Style) {
    say(QStringLiteral("toast: ") + text);
    app.quit();
  });
  QObject::connect(sheet, &PullRequestSheet::lookedUp, &app, [sheet] {
    say(QStringLiteral("head: ") + sheet->headBranch());
    if (sheet->existingURL()) say(QStringLiteral("existing: ") + *sheet->existingURL());
  });
  QObject::connect(sheet, &QDialog::rejected, &app, &QApplication::quit);
  sheet->show();
  return app.exec();
}

const QStringList kSheets{QStringLiteral("diff"), QStringLiteral("combined"), QStringLiteral("three-way"),
                          QStringLiteral("agent")};

const QStringList kActions{QStringLiteral("stage"), QStringLiteral("unstage"), QStringLiteral("discard"),
                           QStringLiteral("commit"), QStringLiteral("generate")};

}  // namespace

int main(int argc, char** argv) {
  QApplication app(argc, argv);
  const QStringList arguments = app.arguments().mid(1);
  if (arguments.isEmpty() || arguments.first().startsWith(QLatin1Char('-'))) {
    say(QStringLiteral("usage: source-control <worktree> [--print | stage|unstage|discard <path>... | commit <message> | "
                       "generate | diff <path> [--staged] | combined | three-way <path> | agent <session> [<path>] | "
                       "pr [<title>]]\n       source-control settings <main root>"));
    return 2;
  }
  if (arguments.first() == QLatin1String("settings") && arguments.size() == 2)
    return openSettings(app, Paths::canonical(arguments[1]));
  const QString worktree = Paths::canonical(arguments.first());
  if (!QDir(worktree).exists()) {
    say(QStringLiteral("no such folder: ") + worktree);
    return 1;
  }
  if (arguments.size() > 1 && kSheets.contains(arguments[1])) return runSheet(app, worktree, arguments[1], arguments.mid(2));
  if (arguments.size() > 1 && arguments[1] == QLatin1String("pr"))
    return runPullRequest(app, worktree, arguments.mid(2).join(QLatin1Char(' ')));
  OwnedUserStores owned;
  const UserStores stores = owned.refs();
  selectWorktree(stores.workspaces, worktree);
  if (arguments.size() > 1 && kActions.contains(arguments[1])) {
    if (arguments[1] != QLatin1String("generate") && arguments.size() < 3) {
      say(arguments[1] + QStringLiteral(" needs ") +
          (arguments[1] == QLatin1String("commit") ? QStringLiteral("a message") : QStringLiteral("paths")));
      return 2;
    }
    return runAction(app, stores, worktree, arguments[1], arguments.mid(2));
  }
  FileTreeStore store;
  CockpitStore cockpit(stores);
  if (arguments.contains(QStringLiteral("--print"))) {
    SourceControlPanelModel model(&cockpit.userStores().workspaces, &store, &cockpit.registry(), &cockpit.live());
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
  SourceControlPanel panel(&cockpit.userStores().workspaces, &store, &cockpit.registry(), &cockpit.live());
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

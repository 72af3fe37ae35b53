#include "scm/view/project_explorer_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QDir>
#include <QMenu>
#include <QMimeData>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>

#include "kit/localization_manager.h"
#include "kit/text/native_name.h"
#include "kit/paths.h"
#include "kit/theme.h"
#include "scm/explorer_rows.h"
#include "scm/file_tree_store.h"
#include "scm/view/file_tree_actions.h"
#include "scm/view/file_tree_row_painter.h"
#include "scm/view/file_tree_view.h"
#include "../scm_repo_fixture.h"
#include "support/test_env.h"
#include "support/toast_watch.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_store.h"

namespace {

WorkspaceProject explorerProject(const QString& id, const QString& root) {
  return WorkspaceProject{id, root, std::nullopt, id + QStringLiteral(" name"), false, std::nullopt};
}

// The explorer over the real stores, for a workspace of the projects given.
class Explorer : public ::testing::Test {
 protected:
  void show(QList<WorkspaceProject> projects, std::optional<QString> selected = std::nullopt,
            std::optional<QString> selectedPath = std::nullopt) {
    AppWorkspace workspace;
    workspace.id = QStringLiteral("W");
    workspace.name = QStringLiteral("Work");
    workspace.projects = std::move(projects);
    workspace.selectedProjectId = selected;
    workspace.selectedWorktreePath = selectedPath;
    workspaces.setWorkspaces({workspace});
    workspaces.setActiveId(workspace.id);
    view = std::make_unique<ProjectExplorerView>(&workspaces, &worktrees, &store);
    view->resize(320, 700);
    view->show();
    settle();
  }

  // Shows the one project P of `root`, selected, once its status was read.
  void showReadProject(const QString& root) {
    show({explorerProject(QStringLiteral("P"), root)}, QStringLiteral("P"), root);
    store.refreshGitStatus(root);
    ASSERT_TRUE(scmtest::eventually([&] { return store.statusMap(root) != nullptr; }));
    settle();
  }

  // Lets the coalesced rebuilds run.
  void settle() {
    for (int i = 0; i < 4; ++i) QCoreApplication::processEvents();
  }

  QStringList shown() const {
    QStringList out;
    for (const ExplorerRow& row : view->rows()->rows())
      out.append(row.kind == ExplorerRow::Kind::section ? QStringLiteral("# ") + row.node.displayName
                                                        : QString(row.depth * 2, u' ') + row.entry.name);
    return out;
  }

  int rowOf(const QString& name) const {
    const QList<ExplorerRow>& rows = view->rows()->rows();
    for (int i = 0; i < rows.size(); ++i)
      if (rows.at(i).kind == ExplorerRow::Kind::entry && rows.at(i).entry.name == name) return i;
    return -1;
  }

  QStringList menuTexts(int row) const {
    std::unique_ptr<QMenu> menu(view->tree()->contextMenuFor(row, nullptr));
    QStringList texts;
    if (!menu) return texts;
    for (QAction* action : menu->actions()) texts.append(action->menu() ? QStringLiteral("menu") : action->text());
    return texts;
  }

  scmtest::ScmRepo repos;
  WorkspaceStore workspaces{testenv::home() + QStringLiteral("/explorer-workspaces.json")};
  WorktreeStore worktrees;
  FileTreeStore store;
  std::unique_ptr<ProjectExplorerView> view;
};

}  // namespace

TEST_F(Explorer, ListsFoldersFirstIgnoringCaseAndOpensAFolderOneStepIn) {
  const QString root = Paths::canonical(repos.makeRepo(QStringLiteral("sorted"), {{"B/x", "x"}, {"a/y", "y"}, {"c.txt", "c"}, {"A.txt", "A"}}));
  show({explorerProject(QStringLiteral("P"), root)}, QStringLiteral("P"), root);
  EXPECT_EQ(shown(), (QStringList{"# P name", "a", "B", "A.txt", "c.txt"})) << "the selected section opens on show";

  view->tree()->activateRow(rowOf(QStringLiteral("a")));
  settle();
  EXPECT_EQ(shown(), (QStringList{"# P name", "a", "  y", "B", "A.txt", "c.txt"}));
  EXPECT_TRUE(workspaces.isDirectoryExpanded(root + QStringLiteral("/a")));
  EXPECT_EQ(FileTreeRowPainter::contentLeft(1) - FileTreeRowPainter::contentLeft(0), 18);
  EXPECT_EQ(FileTreeRowPainter::leadingPadding(0), 4);
  EXPECT_EQ(FileTreeRowPainter::leadingPadding(2), 12);

  view->tree()->activateRow(rowOf(QStringLiteral("a")));
  settle();
  EXPECT_EQ(shown(), (QStringList{"# P name", "a", "B", "A.txt", "c.txt"}));
  view->tree()->activateRow(0);
  settle();
  EXPECT_EQ(shown(), (QStringList{"# P name"})) << "the header closes the section";
}

TEST_F(Explorer, LettersColoursDiffsAndMenusFollowEachFilesStatus) {
  const QString root = Paths::canonical(repos.makeRepo(
      QStringLiteral("states"), {{"mod.txt", "m"}, {"staged.txt", "s"}, {"both.txt", "b"}, {"del.txt", "d"}, {"dir/in.txt", "i"}}));
  const QByteArray at = NativeName::encode(root) + '/';
  scmtest::writeBytes(at + "mod.txt", "changed");
  scmtest::writeBytes(at + "staged.txt", "changed");
  scmtest::git(root, {"add", "staged.txt"});
  scmtest::writeBytes(at + "both.txt", "changed");
  scmtest::git(root, {"add", "both.txt"});
  scmtest::writeBytes(at + "both.txt", "again");
  scmtest::writeBytes(at + "new.txt", "n");
  scmtest::writeBytes(at + "added.txt", "a");
  scmtest::git(root, {"add", "added.txt"});
  scmtest::writeBytes(at + "dir/in.txt", "changed");
  scmtest::writeBytes(at + "fresh/f.txt", "f");
  QFile::remove(root + QStringLiteral("/del.txt"));
  showReadProject(root);

  struct Case {
    const char* name;
    std::optional<QChar> letter;
    QColor colour;
    bool diff;
  };
  const Case cases[] = {
      {"mod.txt", u'M', Theme::Colors::cancel(), true},     {"staged.txt", u'M', Theme::Colors::cancel(), true},
      {"both.txt", u'M', Theme::Colors::cancel(), true},    {"new.txt", u'U', Theme::Colors::allow(), false},
      {"added.txt", u'A', Theme::Colors::allow(), true},    {"dir", std::nullopt, {}, false},
      {"fresh", std::nullopt, {}, false},
  };
  for (const Case& c : cases) {
    const int row = rowOf(QString::fromLatin1(c.name));
    ASSERT_GE(row, 0) << c.name;
    const ExplorerRow& r = view->rows()->row(row);
    EXPECT_EQ(view->rows()->badge(r), c.letter) << c.name;
    if (c.letter) {
      EXPECT_EQ(FileTreeRowPainter::gitColor(*c.letter), c.colour) << c.name;
    }
    EXPECT_EQ(view->rows()->canViewDiff(r), c.diff) << c.name;
    const QStringList menu = menuTexts(row);
    EXPECT_EQ(menu.contains(QStringLiteral("View Diff")), c.diff) << c.name;
    EXPECT_EQ(menu.last() == QStringLiteral("menu"), r.entry.isDirectory) << c.name << ": a folder's own open-with menu";
  }
  EXPECT_EQ(rowOf(QStringLiteral("del.txt")), -1) << "a deleted file has no row";
  EXPECT_EQ(FileTreeRowPainter::gitColor(u'D'), Theme::Colors::alarm());
  EXPECT_EQ(FileTreeRowPainter::gitColor(u'?'), Theme::Colors::textTertiary());
  EXPECT_EQ(view->rows()->dirtyCount(view->rows()->row(0)), store.dirtyCount(root));

  ToastWatch toasts;
  ASSERT_TRUE(toasts.drain());
  view->tree()->openDiff(rowOf(QStringLiteral("new.txt")));
  EXPECT_TRUE(toasts.waitFor(QStringLiteral("Untracked files have no diff yet")));
}

// After a real merge conflict the tree marks each conflicted file as one, apart from the
// untracked files' "U", and its tooltip says so.
TEST_F(Explorer, AConflictIsMarkedAsAConflictNotAsUntracked) {
  const QString root = Paths::canonical(repos.makeEveryCaseRepo(QStringLiteral("merged")));
  showReadProject(root);
  struct Case {
    const char* name;
    QChar letter;
    QColor colour;
    bool tip;
  };
  const Case cases[] = {{"c.txt", u'!', Theme::Colors::alarm(), true},
                        {"both.txt", u'!', Theme::Colors::alarm(), true},
                        {"my file.txt", u'U', Theme::Colors::allow(), false},
                        {"mm.txt", u'M', Theme::Colors::cancel(), false}};
  for (const Case& c : cases) {
    const int row = rowOf(QString::fromUtf8(c.name));
    ASSERT_GE(row, 0) << c.name;
    const ExplorerRow& r = view->rows()->row(row);
    EXPECT_EQ(view->rows()->badge(r), c.letter) << c.name;
    EXPECT_EQ(FileTreeRowPainter::gitColor(c.letter), c.colour) << c.name;
    const QString tip = view->rows()->index(row).data(Qt::ToolTipRole).toString();
    EXPECT_EQ(tip, c.tip ? localized("Explorer Conflict Tooltip") : QString()) << c.name;
  }
}

TEST_F(Explorer, CopyPathPutsTheFullPathAndShortensOnlyTheHomeFolderItself) {
  const QByteArray savedHome = qgetenv("HOME");
  const QString base = testenv::home() + QStringLiteral("/homes");
  QDir().mkpath(base + QStringLiteral("/al"));
  qputenv("HOME", NativeName::encode(base + QStringLiteral("/al")));
  struct Case {
    QString path;
    QString toast;
  };
  const Case cases[] = {{base + QStringLiteral("/al/x/f.txt"), QStringLiteral("Copied ~/x/f.txt")},
                        {base + QStringLiteral("/al2/x"), QStringLiteral("Copied ") + base + QStringLiteral("/al2/x")}};
  ToastWatch toasts;
  for (const Case& c : cases) {
    ASSERT_TRUE(toasts.drain());
    FileTreeActions::copyPath(c.path);
    EXPECT_EQ(QApplication::clipboard()->text(), c.path);
    EXPECT_TRUE(toasts.waitFor(c.toast)) << toasts.messages().join(u'|').toStdString();
  }
  qputenv("HOME", savedHome);
}

TEST_F(Explorer, TabsEmptyStatesAndTheProjectOnShow) {
  struct Case {
    const char* name;
    QList<WorkspaceProject> projects;
    std::optional<QString> selected;
    std::optional<QString> storedExplorer;
    QString shownProject;  // empty: the empty state
  };
  const QString a = repos.path(QStringLiteral("A"));
  const QString b = repos.path(QStringLiteral("B"));
  QDir().mkpath(a);
  QDir().mkpath(b);
  const Case cases[] = {
      {"no projects", {}, std::nullopt, std::nullopt, {}},
      {"the selected project without a stored one", {explorerProject("A", a), explorerProject("B", b)}, "B", std::nullopt, "B"},
      {"a stored project that is gone falls back to the selection", {explorerProject("A", a), explorerProject("B", b)}, "B", "Z", "B"},
      {"nothing stored or selected: the first", {explorerProject("A", a), explorerProject("B", b)}, std::nullopt, std::nullopt, "A"},
      {"a selection naming no project", {explorerProject("A", a)}, "Z", std::nullopt, {}},
  };
  for (const Case& c : cases) {
    AppWorkspace workspace;
    workspace.id = QStringLiteral("W");
    workspace.projects = c.projects;
    workspace.selectedProjectId = c.selected;
    workspace.explorerProjectId = c.storedExplorer;
    workspaces.setWorkspaces({workspace});
    workspaces.setActiveId(workspace.id);
    view = std::make_unique<ProjectExplorerView>(&workspaces, &worktrees, &store);
    view->show();
    settle();
    EXPECT_EQ(view->tabs().size(), c.projects.size()) << c.name;
    EXPECT_EQ(view->showsEmptyState(), c.shownProject.isEmpty()) << c.name;
    EXPECT_EQ(view->rows()->activeProjectId(), c.shownProject) << c.name;
    for (QPushButton* tab : view->tabs())
      EXPECT_EQ(tab->property("active").toBool(), tab->property("projectId").toString() == c.shownProject) << c.name;
  }
}

// The right panel gives way to the cards beside a wide Teams sidebar: the empty state's line then
// wraps inside the narrower panel rather than running past both of its edges.
TEST_F(Explorer, TheEmptyStateWrapsInsideANarrowPanel) {
  AppWorkspace workspace;
  workspace.id = QStringLiteral("W");
  workspaces.setWorkspaces({workspace});
  workspaces.setActiveId(workspace.id);
  view = std::make_unique<ProjectExplorerView>(&workspaces, &worktrees, &store);
  view->resize(180, 400);
  view->show();
  settle();
  ASSERT_TRUE(view->showsEmptyState());
  auto* empty = view->findChild<QLabel*>(QStringLiteral("explorerEmpty"));
  ASSERT_NE(empty, nullptr);
  EXPECT_LE(empty->minimumSizeHint().width(), 180);
  EXPECT_LE(empty->width(), 180);
  EXPECT_GT(QFontMetrics(empty->font()).horizontalAdvance(empty->text()), empty->contentsRect().width()) << "it wraps";
}

TEST_F(Explorer, TheExplorerFollowsTheSelectionUntilATabIsClicked) {
  const QString a = repos.path(QStringLiteral("A"));
  const QString b = repos.path(QStringLiteral("B"));
  QDir().mkpath(a);
  QDir().mkpath(b);
  show({explorerProject("A", a), explorerProject("B", b)}, QStringLiteral("B"));
  EXPECT_EQ(view->rows()->activeProjectId(), QStringLiteral("B"));
  EXPECT_EQ(workspaces.active()->explorerProjectId, std::nullopt) << "coming on screen writes nothing unchanged";
  workspaces.selectProject(QStringLiteral("A"));
  settle();
  EXPECT_EQ(view->rows()->activeProjectId(), QStringLiteral("A"));
  view->tabs().at(1)->click();
  settle();
  EXPECT_EQ(view->rows()->activeProjectId(), QStringLiteral("B"));
  EXPECT_EQ(workspaces.active()->selectedProjectId, QStringLiteral("A"));

  view->dotfilesSwitch()->click();
  EXPECT_EQ(workspaces.active()->showDotfiles, true);

  view->hide();
  workspaces.setExplorerProject(std::nullopt);
  settle();
  workspaces.selectProject(QStringLiteral("B"));
  settle();
  EXPECT_EQ(workspaces.active()->explorerProjectId, QStringLiteral("A")) << "off screen the shown project stays";
}

TEST_F(Explorer, TwoProjectsOverOnePathKeepTheirOwnOpenSections) {
  const QString root = Paths::canonical(repos.makeRepo(QStringLiteral("shared"), {{"f.txt", "f"}}));
  show({explorerProject("A", root), explorerProject("B", root)}, QStringLiteral("A"));
  view->tree()->activateRow(0);
  settle();
  EXPECT_TRUE(workspaces.isWorktreeExpanded(QStringLiteral("A"), root));
  EXPECT_FALSE(workspaces.isWorktreeExpanded(QStringLiteral("B"), root));
  view->tabs().at(1)->click();
  settle();
  EXPECT_EQ(shown(), QStringList{QStringLiteral("# B name")});
}

TEST_F(Explorer, HostileNamesEachGetTheirOwnRowLetterAndDragUri) {
  const QString root = Paths::canonical(repos.makeRepo(QStringLiteral("hostile"), {{"keep", "k"}}));
  const QByteArray at = NativeName::encode(root) + '/';
  const QList<QByteArray> names{"line\nfeed", "-rf", "a -> b", "*.txt", "caf\xe9"};
  for (const QByteArray& name : names) scmtest::writeBytes(at + name, "x");
  showReadProject(root);
  for (const QByteArray& name : names) {
    const int row = rowOf(NativeName::decode(name));
    ASSERT_GE(row, 0) << name.constData();
    const ExplorerRow& r = view->rows()->row(row);
    EXPECT_EQ(view->rows()->badge(r), QChar(u'U')) << name.constData();
    std::unique_ptr<QMimeData> mime(view->rows()->mimeData({view->rows()->index(row)}));
    ASSERT_TRUE(mime) << name.constData();
    const QByteArray uri = mime->data(QStringLiteral("text/uri-list")).trimmed();
    EXPECT_EQ(QByteArray::fromPercentEncoding(uri.mid(7)), at + name) << name.constData();
    EXPECT_FALSE(uri.contains('\n')) << "one URI line";
  }
}

TEST_F(Explorer, AFolderOfManyEntriesMakesNoRowWidgets) {
  const QString root = Paths::canonical(repos.makeRepo(QStringLiteral("many"), {{"keep", "k"}}));
  const QByteArray big = NativeName::encode(root) + "/big";
  QDir().mkpath(QString::fromUtf8(big));
  for (int i = 0; i < 2000; ++i) scmtest::writeBytes(big + "/f" + QByteArray::number(i), "");
  show({explorerProject(QStringLiteral("P"), root)}, QStringLiteral("P"), root);
  const qsizetype widgetsBefore = view->tree()->viewport()->findChildren<QWidget*>().size();
  view->tree()->activateRow(rowOf(QStringLiteral("big")));
  settle();
  EXPECT_EQ(view->rows()->rowCount(), 2003);
  view->tree()->verticalScrollBar()->setValue(view->tree()->verticalScrollBar()->maximum());
  settle();
  EXPECT_EQ(view->tree()->viewport()->findChildren<QWidget*>().size(), widgetsBefore);
}

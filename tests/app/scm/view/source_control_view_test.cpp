#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <functional>

#include "kit/widgets/elided_label.h"
#include <QScrollBar>
#include <QTest>

#include "../scm_repo_fixture.h"
#include "../scm_workspace.h"
#include "cockpit/cockpit_store.h"
#include "vault/user_stores.h"
#include "kit/appearance.h"
#include "kit/text/native_name.h"
#include "kit/theme.h"
#include "kit/widgets/navigator/navigator_cursor_stack.h"
#include "kit/widgets/menus/open_file_in_icon_menu.h"
#include "scm/view/select_worktree_empty_state.h"
#include "kit/localization_manager.h"
#include "scm/commit_message/commit_message_ai_settings.h"
#include "scm/commit_message/commit_message_generator.h"
#include "scm/commit_message/view/commit_message_ai_sheet.h"
#include "scm/commit_message/view/commit_message_generate_button.h"
#include "scm/file_tree_store.h"
#include "scm/pull_request/pull_request_helper.h"
#include "scm/source_control_panel_model.h"
#include "scm/view/source_control_commit_bar.h"
#include "scm/view/source_control_file_row.h"
#include "scm/view/source_control_header.h"
#include "kit/widgets/icon_button.h"
#include "scm/view/source_control_list_view.h"
#include "scm/view/source_control_panel.h"
#include "scm/view/source_control_path_button.h"
#include "scm/view/source_control_section_header.h"
#include "scm/view/source_control_selection_toolbar.h"
#include "support/contrast_ratio.h"
#include "support/shown_tooltip.h"
#include "support/test_env.h"

namespace {

class ScmViews : public ::testing::Test {
 protected:
  void TearDown() override {
    window.reset();
    EXPECT_EQ(NavigatorCursorStack::shared().depth(), 0) << "a pushed cursor was left";
  }
  QWidget* host(int width, int height) {
    window = std::make_unique<QWidget>();
    window->resize(width, height);
    window->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    moveAway();
    return window.get();
  }
  static void moveTo(QWidget* widget, QPoint local) {
    QTest::mouseMove(widget->window()->windowHandle(), widget->mapTo(widget->window(), local));
    QApplication::processEvents();
  }
  void moveAway() { moveTo(window.get(), QPoint(window->width() - 1, window->height() - 1)); }
  static void click(QWidget* widget, QPoint local, Qt::KeyboardModifiers modifiers = {}) {
    const QPoint at = widget->mapTo(widget->window(), local);
    QTest::mousePress(widget->window()->windowHandle(), Qt::LeftButton, modifiers, at);
    QTest::mouseRelease(widget->window()->windowHandle(), Qt::LeftButton, modifiers, at);
    QApplication::processEvents();
  }
  static int stripItems(const SourceControlFileRow& row) {
    return static_cast<int>(row.strip()->findChildren<IconButton*>().size() +
                            row.strip()->findChildren<OpenFileInIconMenu*>().size());
  }

  std::unique_ptr<QWidget> window;
};

GitFileStatus status(const char* codes, const QString& path) {
  return GitFileStatus{path, QLatin1Char(codes[0]), QLatin1Char(codes[1])};
}

}  // namespace

TEST_F(ScmViews, TheHoverStripAndThePathsPaddingFollowTheArea) {
  QWidget* parent = host(420, 60);
  auto* row = new SourceControlFileRow(parent);
  row->setGeometry(10, 10, 380, SourceControlFileRow::kHeight);
  row->show();
  struct Case {
    SourceControlArea area;
    bool agentEdits;
    int items;
    int padding;
  };
  const Case cases[] = {{SourceControlArea::staged, true, 4, 86},    {SourceControlArea::staged, false, 3, 64},
                        {SourceControlArea::changes, true, 5, 108},  {SourceControlArea::untracked, false, 2, 42},
                        {SourceControlArea::conflicts, true, 2, 42}};
  for (const Case& c : cases) {
    const QString name = QStringLiteral("dir/%1.txt").arg(c.items * 10 + c.padding);
    row->bind(status("M ", name), c.area, QStringLiteral("/w"), false, c.agentEdits);
    moveTo(row, QPoint(2, 14));
    EXPECT_TRUE(row->hovered());
    EXPECT_TRUE(row->strip()->isVisible());
    EXPECT_EQ(stripItems(*row), c.items) << c.items;
    EXPECT_EQ(row->pathTrailingPadding(), c.padding);
    EXPECT_EQ(SourceControlFileRow::actionChromeWidth(c.area, c.agentEdits), c.padding);
    EXPECT_DOUBLE_EQ(row->currentBackgroundOpacity(), 0.55);
    moveAway();
    EXPECT_FALSE(row->strip()->isVisible());
    EXPECT_EQ(row->pathTrailingPadding(), 0);
    EXPECT_DOUBLE_EQ(row->currentBackgroundOpacity(), 0.35);
  }
}

TEST_F(ScmViews, BadgesAndTheirColours) {
  struct Case {
    const char* codes;
    SourceControlArea area;
    QChar letter;
    QColor color;
  };
  const Case cases[] = {
      {"UU", SourceControlArea::conflicts, QLatin1Char('U'), Theme::Colors::alarm()},
      {"A ", SourceControlArea::staged, QLatin1Char('A'), Theme::Colors::allow()},
      {"AA", SourceControlArea::conflicts, QLatin1Char('A'), Theme::Colors::alarm()},
      {"??", SourceControlArea::untracked, QLatin1Char('U'), Theme::Colors::allow()},
      {"MM", SourceControlArea::staged, QLatin1Char('M'), Theme::Colors::cancel()},
      {" D", SourceControlArea::changes, QLatin1Char('D'), Theme::Colors::alarm()},
      {" R", SourceControlArea::changes, QLatin1Char('R'), Theme::Colors::textSecondary()},
  };
  SourceControlFileRow row;
  for (const Case& c : cases) {
    row.bind(status(c.codes, QStringLiteral("f")), c.area, QStringLiteral("/w"), false, false);
    EXPECT_EQ(row.badgeLetter(), c.letter) << c.codes;
    EXPECT_EQ(row.badgeTint(), c.color) << c.codes;
    EXPECT_EQ(row.badgeRect(), QRect(8, 0, 14, SourceControlFileRow::kHeight));
    EXPECT_EQ(row.pathButton()->x(), 26);
  }
  row.bind(status("  ", QStringLiteral("f")), SourceControlArea::changes, QStringLiteral("/w"), false, false);
  EXPECT_EQ(row.badgeLetter(), std::nullopt);
  EXPECT_EQ(row.pathButton()->x(), 8);  // no badge, no reserved width
  EXPECT_EQ(SourceControlFileRow::absolutePath(QStringLiteral("/abs/f.txt"), QStringLiteral("/w")), QStringLiteral("/abs/f.txt"));
  EXPECT_EQ(SourceControlFileRow::absolutePath(QStringLiteral("d/f.txt"), QStringLiteral("/w")), QStringLiteral("/w/d/f.txt"));
}

// A file named to pose as another ("innocent", RLO, "txt.exe" shows as "innocentexe.txt") is
// drawn in the order its name is stored, on one line.
TEST_F(ScmViews, ARowDrawsANameAsItIsStored) {
  SourceControlFileRow row;
  const struct {
    QString name;
    QString shown;
  } cases[] = {{QStringLiteral("innocent\u202Etxt.exe"), QStringLiteral("innocenttxt.exe")},
               {QStringLiteral("a\u2066b\u2069\u200F.txt"), QStringLiteral("ab.txt")},
               {QStringLiteral("two\nlines\u2028.txt"), QStringLiteral("two lines .txt")},
               {NativeName::decode("caf\xe9.txt"), QStringLiteral("caf\uFFFD.txt")}};
  for (const auto& c : cases) {
    row.bind(status(" M", c.name), SourceControlArea::changes, QStringLiteral("/w"), false, false);
    EXPECT_EQ(static_cast<SourceControlPathButton*>(row.pathButton())->path(), c.shown) << c.shown.toStdString();
  }
}

TEST_F(ScmViews, ABadgeClickSelectsCtrlAddsAndAPathClickViewsTheDiff) {
  QWidget* parent = host(420, 60);
  auto* row = new SourceControlFileRow(parent);
  row->setGeometry(10, 10, 380, SourceControlFileRow::kHeight);
  row->show();
  row->bind(status(" M", QStringLiteral("src/b.txt")), SourceControlArea::changes, QStringLiteral("/w"), false, false);
  QList<bool> selects;
  int diffs = 0;
  row->onSelect = [&](bool additive) { selects.append(additive); };
  row->onViewDiff = [&] { ++diffs; };
  click(row, row->badgeRect().center());
  click(row, row->badgeRect().center(), Qt::ControlModifier);
  EXPECT_EQ(selects, (QList<bool>{false, true}));
  moveTo(row->pathButton(), QPoint(4, 10));
  EXPECT_EQ(NavigatorCursorStack::shared().depth(), 1);  // the pointing hand over the path
  click(row->pathButton(), QPoint(4, 10));
  EXPECT_EQ(diffs, 1);
  EXPECT_EQ(selects.size(), 2);
  row->bind(row->row(), SourceControlArea::changes, QStringLiteral("/w"), true, false);
  EXPECT_DOUBLE_EQ(row->currentBackgroundOpacity(), 0.85);
  moveAway();
  EXPECT_DOUBLE_EQ(row->currentBackgroundOpacity(), 0.85);
}

TEST_F(ScmViews, TheGitEntriesOfARowAreDisabledWhileGitRuns) {
  QWidget* parent = host(420, 60);
  auto* shown = new SourceControlFileRow(parent);
  shown->setGeometry(10, 10, 380, SourceControlFileRow::kHeight);
  shown->show();
  SourceControlFileRow& row = *shown;
  row.bind(status(" M", QStringLiteral("b.txt")), SourceControlArea::changes, QStringLiteral("/w"), false, true);
  bool discarded = false;
  int staged = 0;
  row.onDiscard = [&] { discarded = true; };
  row.onStage = [&] { ++staged; };
  EXPECT_TRUE(row.strip()->findChildren<IconButton*>().isEmpty()) << "buttons made before a hover";
  moveTo(shown, QPoint(2, 14));
  ASSERT_EQ(row.strip()->findChildren<IconButton*>().size(), 4);
  auto gitButton = [&](const QString& symbol) -> IconButton* {
    for (IconButton* button : row.strip()->findChildren<IconButton*>())
      if (button->symbol() == symbol) return button;
    return nullptr;
  };
  ASSERT_TRUE(gitButton("plus.circle") && gitButton("arrow.uturn.backward"));
  click(gitButton("plus.circle"), QPoint(10, 10));
  EXPECT_EQ(staged, 1);
  std::unique_ptr<QMenu> menu(row.makeContextMenu(nullptr));
  QStringList texts;
  for (QAction* action : menu->actions()) {
    if (action->isSeparator()) continue;
    texts.append(action->text());
    EXPECT_TRUE(action->isEnabled()) << action->text().toStdString();
    if (action->text() == QStringLiteral("Discard Changes")) action->trigger();
  }
  EXPECT_TRUE(discarded);
  EXPECT_EQ(texts, (QStringList{"Stage", "Discard Changes", "View Diff", "View Agent Edits", "Open in Editor", "Show in File Manager"}));

  // While a git action runs, stage and discard are disabled in the strip and the menu; viewing is not.
  row.bind(status(" M", QStringLiteral("b.txt")), SourceControlArea::changes, QStringLiteral("/w"), false, true, true);
  for (IconButton* button : row.strip()->findChildren<IconButton*>()) {
    const bool runsGit = button->symbol() == "plus.circle" || button->symbol() == "arrow.uturn.backward";
    EXPECT_EQ(button->isEnabled(), !runsGit) << button->symbol().toStdString();
  }
  click(gitButton("plus.circle"), QPoint(10, 10));
  EXPECT_EQ(staged, 1);
  std::unique_ptr<QMenu> busyMenu(row.makeContextMenu(nullptr));
  for (QAction* action : busyMenu->actions()) {
    if (action->text() == QStringLiteral("Stage") || action->text() == QStringLiteral("Discard Changes")) {
      EXPECT_FALSE(action->isEnabled()) << action->text().toStdString();
    }
  }
  moveAway();
}

class ScmPanel : public ScmViews {
 protected:
  // A panel filling a shown host window of `width` × `height`.
  SourceControlPanel* shownPanel(int width, int height) {
    auto* panel = new SourceControlPanel(&cockpit.userStores().workspaces, &store, &cockpit.registry(), &cockpit.live(),
                                         host(width, height));
    panel->setGeometry(0, 0, width, height);
    panel->show();
    return panel;
  }

  scmtest::ScmRepo repos;
  FileTreeStore store;
  CockpitStore cockpit;
};

// Made in Light and shown in Dark, the header's icons, each section's buttons, a row's hover strip
// and its staged "R" read on the dark ground as well as they read on the light one.
TEST_F(ScmPanel, IconsAndBadgesKeepTheirContrastInDark) {
  Appearance::shared().setMode(AppearanceMode::light);
  QWidget* parent = host(360, 300);
  auto* column = new QVBoxLayout(parent);
  SourceControlPanelModel model(&cockpit.userStores().workspaces, &store, &cockpit.registry(), &cockpit.live());
  CommitMessageGenerator generator(&model);
  column->addWidget(new SourceControlHeader(&model, &generator, parent));
  for (const SourceControlArea area : {SourceControlArea::staged, SourceControlArea::changes, SourceControlArea::untracked}) {
    auto* section = new SourceControlSectionHeader(parent);
    section->bind(area, 2, true, false);
    column->addWidget(section);
  }
  column->addWidget(new SourceControlSelectionToolbar(&model, parent));
  auto* row = new SourceControlFileRow(parent);
  row->setFixedWidth(340);
  column->addWidget(row);
  QApplication::processEvents();
  row->bind(status("R ", QStringLiteral("renamed.txt")), SourceControlArea::staged, QStringLiteral("/w"), false, true);
  moveTo(row, QPoint(2, 14));
  ASSERT_TRUE(row->strip()->isVisible());

  struct Shown {
    QString what;
    std::function<QColor()> colour;
    double lightContrast = 0;
  };
  QList<Shown> shown;
  for (IconButton* button : parent->findChildren<IconButton*>())
    shown.append({button->symbol(), [button] { return button->ink(); }});
  shown.append({QStringLiteral("staged R"), [row] { return row->badgeTint(); }});
  ASSERT_GE(shown.size(), 10);
  for (Shown& item : shown) item.lightContrast = testenv::contrastRatio(item.colour(), Theme::Colors::background.light());
  Appearance::shared().setMode(AppearanceMode::dark);
  QApplication::processEvents();
  for (const Shown& item : shown) {
    const double dark = testenv::contrastRatio(item.colour(), Theme::Colors::background.dark());
    EXPECT_GE(dark, 0.9 * item.lightContrast) << item.what.toStdString() << ": " << dark << " against " << item.lightContrast;
  }
  Appearance::shared().setMode(AppearanceMode::light);
  moveAway();
}

TEST_F(ScmPanel, TheListAreaShowsTheSelectStateTheCleanHintOrTheSections) {
  scmtest::showWorktree(cockpit.userStores().workspaces, std::nullopt);
  QWidget* parent = host(300, 400);
  auto* panel = new SourceControlPanel(&cockpit.userStores().workspaces, &store, &cockpit.registry(), &cockpit.live(), parent);
  panel->resize(300, 400);
  panel->show();
  EXPECT_EQ(panel->currentPage(), panel->selectWorktreeState());
  EXPECT_EQ(panel->selectWorktreeState()->detail(), std::nullopt);

  const QString clean = repos.makeRepo(QStringLiteral("clean"), {{"x.txt", "x\n"}});
  scmtest::showWorktree(cockpit.userStores().workspaces, clean);
  ASSERT_TRUE(scmtest::eventually([&] { return panel->currentPage() == panel->cleanHint()->parentWidget(); }));

  const QString repo = repos.makeRepo(QStringLiteral("repo"), {{"b.txt", "b\n"}});
  scmtest::writeBytes(NativeName::encode(repo) + "/b.txt", "changed\n");
  scmtest::writeBytes(NativeName::encode(repo) + "/new.txt", "new\n");
  QList<QString> toasts;
  panel->model()->onToast = [&](const QString& text, Toaster::Style) { toasts.append(text); };
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  ASSERT_TRUE(scmtest::eventually([&] { return panel->listView()->shownRows().size() == 2; }));
  EXPECT_TRUE(panel->errorBanner()->isHidden());
  SourceControlFileRow* untracked = panel->listView()->shownRows()[1];
  for (SourceControlFileRow* row : panel->listView()->shownRows()) EXPECT_EQ(row->pathButton()->x(), 26);
  EXPECT_EQ(untracked->row().relativePath, QStringLiteral("new.txt"));
  moveTo(untracked->pathButton(), QPoint(4, 10));
  click(untracked->pathButton(), QPoint(4, 10));
  EXPECT_EQ(toasts, QList<QString>{"Untracked files have no diff yet"});
  EXPECT_FALSE(panel->model()->diffTarget());
  const QList<SourceControlSectionHeader*> headers = panel->listView()->shownHeaders();
  ASSERT_EQ(headers.size(), 2);
  EXPECT_EQ(headers[0]->title(), QStringLiteral("Changes (1)"));
  ASSERT_EQ(headers[1]->iconButtons().size(), 1);
  click(headers[1]->iconButtons()[0], QPoint(10, 10));  // stage the untracked section
  ASSERT_TRUE(scmtest::eventually([&] { return panel->model()->rows(SourceControlArea::staged).size() == 1; }));
  EXPECT_EQ(scmtest::pathsOf(panel->model()->rows(SourceControlArea::staged)), QStringList{"new.txt"});
  moveAway();
}

TEST_F(ScmPanel, AFailedReadShowsGitsErrorNeverTheCleanHint) {
  const QString repo = repos.makeRepo(QStringLiteral("repo"), {{"b.txt", "b\n"}});
  scmtest::GitWrapper wrapper(repos.path(QStringLiteral("wrapper")));
  wrapper.setFail(true);
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  QWidget* parent = host(300, 400);
  auto* panel = new SourceControlPanel(&cockpit.userStores().workspaces, &store, &cockpit.registry(), &cockpit.live(), parent);
  panel->show();
  ASSERT_TRUE(scmtest::eventually([&] { return panel->errorBanner()->isVisible(); }));
  EXPECT_EQ(panel->errorBanner()->text(), QStringLiteral("Could not read the status\nfatal: cannot change to the worktree"));
  EXPECT_NE(panel->currentPage(), panel->cleanHint()->parentWidget());
}

TEST_F(ScmPanel, HoveringTheListNamesTheFiltersItsReadsLeaveOut) {
  const QString repo = repos.makeRepo(QStringLiteral("repo"), {{"b.txt", "b\n"}});
  scmtest::git(repo, {"config", "filter.<b>lfs</b>.clean", "false"});
  scmtest::git(repo, {"config", "filter.crypt.smudge", "false"});
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  QWidget* parent = host(300, 400);
  auto* panel = new SourceControlPanel(&cockpit.userStores().workspaces, &store, &cockpit.registry(), &cockpit.live(), parent);
  panel->show();
  ASSERT_TRUE(scmtest::eventually([&] { return !panel->listHint().isEmpty(); }));
  // The filter's name as written, not read as markup.
  const ShownTooltip shown = shownTooltip(panel->listHint());
  EXPECT_EQ(shown.text.toStdString(),
            "Compared without the repository's filters (<b>lfs</b>, crypt): looking starts none of its commands");
  EXPECT_TRUE(shown.loaded.isEmpty());
  scmtest::git(repo, {"config", "--remove-section", "filter.<b>lfs</b>"});
  scmtest::git(repo, {"config", "--remove-section", "filter.crypt"});
  panel->model()->refresh();
  ASSERT_TRUE(scmtest::eventually([&] { return panel->listHint().isEmpty(); }));
}

// Thousands of files cost a screenful of row widgets, recycled as the list scrolls.
TEST_F(ScmPanel, OnlyTheVisibleRowsAreWidgets) {
  QList<std::pair<QByteArray, QByteArray>> files;
  for (int i = 0; i < 400; ++i) files.append({QByteArray("f") + QByteArray::number(i).rightJustified(3, '0') + ".txt", "x\n"});
  const QString repo = repos.makeRepo(QStringLiteral("many"), files);
  for (const auto& [name, content] : files) scmtest::writeBytes(NativeName::encode(repo) + '/' + name, "y\n");
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  QWidget* parent = host(300, 400);
  auto* panel = new SourceControlPanel(&cockpit.userStores().workspaces, &store, &cockpit.registry(), &cockpit.live(), parent);
  panel->resize(300, 400);
  panel->show();
  ASSERT_TRUE(scmtest::eventually([&] { return !panel->listView()->shownRows().isEmpty(); }));
  const int screenful = 400 / (SourceControlFileRow::kHeight + 2) + 2;
  EXPECT_LE(panel->listView()->shownRows().size(), screenful);
  EXPECT_EQ(panel->listView()->shownRows().first()->row().relativePath, QStringLiteral("f000.txt"));
  panel->listView()->verticalScrollBar()->setValue(panel->listView()->verticalScrollBar()->maximum());
  QApplication::processEvents();
  EXPECT_LE(panel->listView()->shownRows().size(), screenful);
  EXPECT_EQ(panel->listView()->shownRows().last()->row().relativePath, QStringLiteral("f399.txt"));
  EXPECT_GT(panel->listView()->contentHeight(), 400 * SourceControlFileRow::kHeight);
}

TEST_F(ScmPanel, TheMessageFieldFollowsTheAppearance) {
  QWidget* parent = host(320, 200);
  SourceControlPanelModel model(&cockpit.userStores().workspaces, &store, &cockpit.registry(), &cockpit.live());
  auto* bar = new SourceControlCommitBar(&model, parent);
  bar->show();
  Appearance::shared().setMode(AppearanceMode::light);
  QApplication::processEvents();
  const QString light = bar->editor()->styleSheet();
  Appearance::shared().setMode(AppearanceMode::dark);
  QApplication::processEvents();
  const QString dark = bar->editor()->styleSheet();
  Appearance::shared().setMode(AppearanceMode::system);
  EXPECT_NE(dark, light) << "the field keeps the light colours in dark mode";
  const QColor darkBackground = Theme::Colors::background.dark();
  EXPECT_TRUE(dark.contains(QStringLiteral("background: rgba(%1,%2,%3,")
                                .arg(darkBackground.red()).arg(darkBackground.green()).arg(darkBackground.blue())))
      << dark.toStdString();
}

TEST_F(ScmPanel, FromStageToCommitThroughTheHeaderAndTheCommitBar) {
  scmtest::writeBytes(NativeName::encode(testenv::home() + "/.gitconfig"), "[user]\n\tname = T\n\temail = t@example.invalid\n");
  const QString repo = repos.makeRepo(QStringLiteral("repo"), {{"b.txt", "b\n"}});
  scmtest::writeBytes(NativeName::encode(repo) + "/add me.txt", "me\n");
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  QWidget* parent = host(320, 480);
  auto* panel = new SourceControlPanel(&cockpit.userStores().workspaces, &store, &cockpit.registry(), &cockpit.live(), parent);
  panel->resize(320, 480);
  panel->show();
  ASSERT_TRUE(scmtest::eventually([&] { return panel->listView()->shownRows().size() == 1; }));
  QPlainTextEdit* editor = panel->commitBar()->editor();
  QPushButton* commit = panel->commitBar()->commitButton();
  CommitMessageGenerateButton* generate = panel->header()->generateButton();
  EXPECT_EQ(editor->placeholderText(), localized("Source Control Commit Placeholder"));
  EXPECT_GE(editor->height(), SourceControlCommitBar::kEditorMinHeight);
  EXPECT_LE(editor->height(), SourceControlCommitBar::kEditorMaxHeight);
  EXPECT_FALSE(commit->isEnabled());
  EXPECT_FALSE(generate->isEnabled()) << "nothing staged";

  SourceControlFileRow* row = panel->listView()->shownRows()[0];
  moveTo(row, QPoint(2, 14));
  IconButton* stage = nullptr;
  for (IconButton* button : row->strip()->findChildren<IconButton*>())
    if (button->symbol() == "plus.circle") stage = button;
  ASSERT_TRUE(stage);
  click(stage, QPoint(10, 10));
  ASSERT_TRUE(scmtest::eventually([&] { return panel->model()->rows(SourceControlArea::staged).size() == 1; }));
  EXPECT_TRUE(scmtest::eventually([&] { return generate->isEnabled(); }));

  // The sparkle puts the generated message into the editor.
  panel->generator()->run = [](const CommitMessageRequest&) { return CommitMessageAI::Outcome::success("feat: add me"); };
  click(generate, generate->generateRect().center());
  ASSERT_TRUE(scmtest::eventually([&] { return editor->toPlainText() == "feat: add me"; }));
  EXPECT_TRUE(commit->isEnabled());
  EXPECT_TRUE(commit->isDefault());
  // The gear opens the settings of the repository, here a main worktree, over the window.
  click(generate, generate->settingsRect().center());
  ASSERT_TRUE(panel->commitMessageSheet());
  EXPECT_EQ(panel->commitMessageSheet()->windowModality(), Qt::WindowModal);
  EXPECT_EQ(panel->commitMessageSheet()->parentWidget(), panel->window());
  panel->commitMessageSheet()->setSaveScope(CommitMessageAISaveScope::repository);
  panel->commitMessageSheet()->templateEditor()->setPlainText("{branch}");
  panel->commitMessageSheet()->save();
  EXPECT_EQ(CommitMessageAISettings::templateText(repo), "{branch}");
  QApplication::processEvents();
  editor->setPlainText("   ");
  EXPECT_FALSE(commit->isEnabled());
  EXPECT_FALSE(commit->isDefault());
  editor->clear();
  QTest::keyClicks(editor, "feat: add me");
  EXPECT_TRUE(commit->isEnabled());

  // While the commit runs every entry that acts is disabled.
  scmtest::GitWrapper wrapper(repos.path(QStringLiteral("wrapper")));
  wrapper.setHold(true);
  click(commit, QPoint(5, 5));
  ASSERT_TRUE(scmtest::eventually([&] { return wrapper.held() == 1; }));
  EXPECT_TRUE(panel->header()->busyIndicator()->isVisible());
  EXPECT_FALSE(editor->isEnabled());
  EXPECT_FALSE(commit->isEnabled());
  EXPECT_FALSE(generate->isEnabled());
  EXPECT_DOUBLE_EQ(generate->opacity(), CommitMessageGenerateButton::kDisabledOpacity);
  for (SourceControlSectionHeader* header : panel->listView()->shownHeaders())
    for (IconButton* icon : header->iconButtons()) EXPECT_FALSE(icon->isEnabled());
  wrapper.setHold(false);
  ASSERT_TRUE(scmtest::eventually([&] { return editor->toPlainText().isEmpty() && editor->isEnabled(); }));
  EXPECT_EQ(scmtest::git(repo, {"log", "-1", "--format=%s"}), "feat: add me\n");
  EXPECT_FALSE(panel->header()->busyIndicator()->isVisible());

  moveAway();
}

// `gh` installed or removed while the panel shows is found by the header's refresh, whether or
// not the files changed.
TEST_F(ScmPanel, ThePullRequestButtonLooksForGhAgainAtEachRefresh) {
  const QString gh = testenv::home() + QStringLiteral("/.local/bin/gh");
  QFile::remove(gh);
  ASSERT_FALSE(PullRequestHelper::ghPath()) << "a gh outside the test's home: its absence cannot be shown here";
  const QString repo = repos.makeRepo(QStringLiteral("repo"), {{"b.txt", "b\n"}});
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  QWidget* parent = host(320, 480);
  auto* panel = new SourceControlPanel(&cockpit.userStores().workspaces, &store, &cockpit.registry(), &cockpit.live(), parent);
  panel->resize(320, 480);
  panel->show();
  QPushButton* pullRequest = panel->commitBar()->pullRequestButton();
  int refreshes = 0;
  QObject::connect(panel->model(), &SourceControlPanelModel::refreshFinished, parent, [&refreshes] { ++refreshes; });
  ASSERT_TRUE(scmtest::eventually([&] { return refreshes > 0; }));
  EXPECT_FALSE(pullRequest->isEnabled());
  EXPECT_EQ(pullRequest->toolTip(), localized("Source Control PR Gh Missing"));

  QDir().mkpath(QFileInfo(gh).path());
  scmtest::writeBytes(NativeName::encode(gh), "#!/bin/sh\nexit 0\n");
  QFile::setPermissions(gh, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  for (bool installed : {true, false}) {
    const int before = refreshes;
    click(panel->header()->refreshButton(), QPoint(8, 8));
    ASSERT_TRUE(scmtest::eventually([&] { return refreshes > before; }));
    EXPECT_EQ(pullRequest->isEnabled(), installed);
    EXPECT_EQ(pullRequest->toolTip(), localized(installed ? "Source Control PR Create" : "Source Control PR Gh Missing"));
    QFile::remove(gh);
  }
  moveAway();
}

namespace {

// The commit bar's buttons are as wide as their labels at every width of the right panel: where
// they do not fit on one line ("ate Pull Requ"), the last ones move to a line of their own.
TEST_F(ScmPanel, TheCommitBarsButtonsKeepTheirLabelsWhole) {
  SourceControlPanelModel model(&cockpit.userStores().workspaces, &store, &cockpit.registry(), &cockpit.live());
  for (const int width : {420, 300, 240, 200}) {
    SCOPED_TRACE(width);
    QWidget* parent = host(width, 400);
    auto* column = new QVBoxLayout(parent);
    auto* bar = new SourceControlCommitBar(&model, parent);
    column->addWidget(bar);
    column->addStretch(1);
    parent->resize(width, 400);
    bar->show();
    QApplication::processEvents();
    for (QPushButton* button : bar->findChildren<QPushButton*>()) {
      SCOPED_TRACE(button->text().toStdString());
      const int label = button->fontMetrics().horizontalAdvance(button->text());
      EXPECT_GE(button->width(), label) << "the label is cut";
      EXPECT_GE(button->width(), button->sizeHint().width());
      EXPECT_LE(button->geometry().right(), bar->width() - 1);
      EXPECT_LE(button->geometry().bottom(), bar->height() - 1) << "a wrapped line shows whole";
    }
  }
}

}  // namespace

namespace {

// The header names the worktree it shows, and follows the selection; a plain folder's hint stands
// alone, with no message field nor Stage All, Commit or Create Pull Request beside it.
TEST_F(ScmPanel, TheHeaderNamesTheShownWorktreeAndAPlainFolderHasNoCommitBar) {
  const QString repo = repos.makeRepo(QStringLiteral("wt-feat"), {{"b.txt", "b\n"}});
  const QString folder = repos.path(QStringLiteral("notes"));
  ASSERT_TRUE(QDir().mkpath(folder));
  WorkspaceStore& workspaces = cockpit.userStores().workspaces;
  scmtest::showWorktree(workspaces, repo);
  QWidget* parent = host(300, 400);
  auto* panel = new SourceControlPanel(&workspaces, &store, &cockpit.registry(), &cockpit.live(), parent);
  panel->resize(300, 400);
  panel->show();
  auto* name = panel->header()->findChild<ElidedLabel*>(QStringLiteral("sourceControlWorktree"));
  ASSERT_NE(name, nullptr);
  EXPECT_EQ(name->text(), QStringLiteral("wt-feat"));
  QApplication::processEvents();
  auto* title = panel->header()->findChild<ElidedLabel*>(QStringLiteral("sourceControlTitle"));
  EXPECT_EQ(title->shownText(), title->text()) << "the name gives way before the title";
  EXPECT_GT(name->width(), 0);
  EXPECT_TRUE(panel->commitBar()->isVisible());

  AppWorkspace workspace = *workspaces.active();
  workspace.projects = {WorkspaceProject{QStringLiteral("F"), folder, std::nullopt, QStringLiteral("notes"), true, std::nullopt}};
  workspace.selectedProjectId = QStringLiteral("F");
  workspace.selectedWorktreePath = folder;
  workspaces.setWorkspaces({workspace});
  ASSERT_TRUE(scmtest::eventually([&] { return panel->currentPage() == panel->findChild<QWidget*>("plainFolderHint"); }));
  EXPECT_EQ(name->text(), QStringLiteral("notes"));
  EXPECT_FALSE(panel->commitBar()->isVisible());
  for (const char* button : {"stageAll", "commit", "pullRequest"})
    EXPECT_FALSE(panel->findChild<QWidget*>(button)->isVisible()) << button;

  scmtest::showWorktree(workspaces, std::nullopt);
  ASSERT_TRUE(scmtest::eventually([&] { return panel->currentPage() == panel->selectWorktreeState(); }));
  EXPECT_TRUE(name->text().isEmpty());
  EXPECT_TRUE(panel->commitBar()->isVisible());
}

// Whatever width the right panel is given (its content is 183 points wide at the narrowest, 263 by
// default, 443 at the widest), the header names the worktree whole, on a line that stays inside it.
TEST_F(ScmPanel, TheHeaderNamesTheWorktreeWholeAtEveryWidthOfThePanel) {
  const QString repo = repos.makeRepo(QStringLiteral("alpha-service"), {{"a.txt", "a\n"}});
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  for (const int width : {183, 228, 263, 443}) {
    SCOPED_TRACE(width);
    SourceControlPanel* panel = shownPanel(width, 400);
    QApplication::processEvents();
    auto* name = panel->header()->findChild<ElidedLabel*>(QStringLiteral("sourceControlWorktree"));
    ASSERT_NE(name, nullptr);
    EXPECT_TRUE(name->isVisible());
    EXPECT_EQ(name->shownText().toStdString(), "alpha-service");
    EXPECT_LE(name->geometry().right(), panel->header()->width() - 1);
    EXPECT_LE(name->geometry().bottom(), panel->header()->height() - 1);
  }
}

// A failed commit's reason stands under the commit bar's buttons: all of it, wrapped to the bar's
// width, as plain text that can be selected and copied; a commit that then succeeds takes it away.
TEST_F(ScmPanel, TheCommitBarShowsWhyACommitFailedWhole) {
  const QString repo = repos.makeRepo(QStringLiteral("nobody"), {{"a.txt", "a\n"}});
  scmtest::writeBytes(NativeName::encode(repo) + "/a.txt", "a changed\n");
  scmtest::git(repo, {"add", "a.txt"});
  // No identity in this HOME, and git may not guess one from the host's name.
  scmtest::writeBytes(NativeName::encode(testenv::home() + "/.gitconfig"), "[user]\n\tuseConfigOnly = true\n");
  scmtest::showWorktree(cockpit.userStores().workspaces, repo);
  SourceControlPanel* panel = shownPanel(183, 600);
  SourceControlCommitBar* bar = panel->commitBar();
  QLabel* failure = bar->failureText();
  ASSERT_NE(failure, nullptr);
  EXPECT_FALSE(failure->isVisible());
  ASSERT_TRUE(scmtest::eventually([&] { return panel->model()->rows(SourceControlArea::staged).size() == 1; }));
  bar->editor()->setPlainText(QStringLiteral("feat: who"));
  ASSERT_TRUE(scmtest::eventually([&] { return bar->commitButton()->isEnabled(); }));
  bar->commitButton()->click();
  ASSERT_TRUE(scmtest::eventually([&] { return failure->isVisible(); }));
  QApplication::processEvents();
  EXPECT_EQ(failure->text(), *panel->model()->commitFailure());
  EXPECT_TRUE(failure->text().contains(QStringLiteral("git config --global user.email \"you@example.com\"\n"
                                                      "git config --global user.name \"Your Name\"")))
      << failure->text().toStdString();
  EXPECT_EQ(failure->textFormat(), Qt::PlainText);
  EXPECT_TRUE(failure->wordWrap());
  EXPECT_TRUE(failure->textInteractionFlags().testFlag(Qt::TextSelectableByMouse));
  EXPECT_TRUE(failure->textInteractionFlags().testFlag(Qt::TextSelectableByKeyboard));
  EXPECT_LE(failure->geometry().right(), bar->width() - 1) << "wrapped to the bar, not cut at its edge";
  EXPECT_GE(failure->height(), failure->heightForWidth(failure->width())) << "every wrapped line shows";
  EXPECT_LE(failure->geometry().bottom(), bar->height() - 1);

  scmtest::writeBytes(NativeName::encode(testenv::home() + "/.gitconfig"), "[user]\n\tname = P\n\temail = p@example.invalid\n");
  ASSERT_TRUE(scmtest::eventually([&] { return bar->commitButton()->isEnabled(); }));
  bar->commitButton()->click();
  EXPECT_TRUE(scmtest::eventually([&] { return !failure->isVisible(); }));
  EXPECT_FALSE(panel->model()->commitFailure());
}

// The panel's title gives way to its buttons in a narrow panel: elided, never cut, and no button
// is pushed past the edge.
TEST_F(ScmPanel, TheHeadersTitleIsElidedBesideItsButtons) {
  for (const int width : {300, 230, 200}) {
    SCOPED_TRACE(width);
    SourceControlPanel* panel = shownPanel(width, 400);
    QApplication::processEvents();
    QWidget* header = panel->header();
    auto* title = header->findChild<ElidedLabel*>(QStringLiteral("sourceControlTitle"));
    ASSERT_NE(title, nullptr);
    EXPECT_EQ(title->shownText(), QFontMetrics(title->font()).elidedText(title->text(), Qt::ElideRight, title->width()));
    EXPECT_FALSE(title->shownText().isEmpty());
    for (QWidget* child : header->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      if (child->isHidden()) continue;
      EXPECT_LE(child->geometry().right(), header->width() - 1) << child->metaObject()->className();
    }
  }
}

}  // namespace

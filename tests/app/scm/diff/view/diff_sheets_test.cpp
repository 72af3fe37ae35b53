#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>
#include <QScrollBar>
#include <QTest>

#include "../../scm_repo_fixture.h"
#include "catalog/cc_transcript.h"
#include "kit/localization_manager.h"
#include "kit/text/native_name.h"
#include "kit/theme.h"
#include "scm/diff/external_open.h"
#include "scm/diff/view/agent_edit_diff_viewer_view.h"
#include "scm/diff/view/agent_session_edits_viewer_view.h"
#include "scm/diff/view/combined_diff_viewer_view.h"
#include "scm/diff/view/diff_scroll_panel.h"
#include "scm/diff/view/diff_sheet_body.h"
#include "scm/diff/view/diff_sheet_header.h"
#include "scm/diff/view/diff_viewer_view.h"
#include "scm/diff/view/three_way_diff_viewer_view.h"
#include "scm/recent_work_cache.h"
#include "support/transcript_files.h"
#include "worktrees/git_tool_runner.h"

namespace {

using scmtest::eventually;
using scmtest::git;
using scmtest::writeBytes;
using State = DiffSheetBody::State;

class DiffSheets : public ::testing::Test {
 protected:
  void SetUp() override {
    repo = repos.makeRepo("repo", {{"b.txt", "one\ntwo\n"}, {"sub/dir/s.txt", "s\n"}, {"a.txt", "a\n"}});
    at = NativeName::encode(repo) + '/';
    ExternalOpen::setOpener([this](const QString& path, bool asFolder) { opened.append({path, asFolder}); });
  }
  void TearDown() override {
    ExternalOpen::setOpener({});
    GitWorktrees::setGitPath(QStringLiteral("/usr/bin/git"));
  }
  // Shows `sheet` and waits for its load.
  template <typename Sheet>
  bool shownAndLoaded(Sheet* sheet) {
    int loads = 0;
    QObject::connect(sheet, &DiffSheet::loaded, sheet, [&loads] { ++loads; });
    sheet->show();
    return eventually([&] { return loads > 0; });
  }

  scmtest::ScmRepo repos;
  QString repo;
  QByteArray at;
  QList<std::pair<QString, bool>> opened;
};

TEST_F(DiffSheets, AFileDiffShowsItsLinesInTheirColoursAndItsCloseButtonClosesIt) {
  writeBytes(at + "b.txt", "one\n2\n");
  auto* sheet = new DiffViewerView("b.txt", false, repo);
  QPointer<DiffViewerView> alive(sheet);
  EXPECT_EQ(sheet->body()->state(), State::loading);
  ASSERT_TRUE(shownAndLoaded(sheet));
  EXPECT_EQ(sheet->header()->title(), "b.txt");
  EXPECT_EQ(sheet->header()->subtitle(), localized("Source Control Diff Unstaged"));
  EXPECT_EQ(sheet->body()->state(), State::content);
  const QList<DiffRow>& rows = sheet->panel()->rows();
  ASSERT_EQ(rows.size(), sheet->lines().size());
  int adds = 0, removes = 0;
  for (const DiffRow& row : rows) {
    const auto look = DiffLineRow::look(row);
    if (row.text == "+2") {
      ++adds;
      EXPECT_EQ(look.text, QColor(Theme::Colors::allow()));
    }
    if (row.text == "-two") {
      ++removes;
      EXPECT_EQ(look.text, QColor(Theme::Colors::deny()));
    }
  }
  EXPECT_EQ(adds, 1);
  EXPECT_EQ(removes, 1);
  // The output's last line feed gives an empty row of one line's height.
  ASSERT_TRUE(rows.last().text.isEmpty());
  EXPECT_EQ(sheet->panel()->rowHeight(int(rows.size()) - 1), sheet->panel()->rowHeight(int(rows.size()) - 2));
  QTest::mouseClick(sheet->header()->closeButton(), Qt::LeftButton);
  EXPECT_TRUE(eventually([&] { return !alive || !alive->isVisible(); }));
}

TEST_F(DiffSheets, StatesOfAFileDiff) {
  // Staged with nothing staged: empty. Outside a repository: git's error.
  auto* staged = new DiffViewerView("b.txt", true, repo);
  ASSERT_TRUE(shownAndLoaded(staged));
  EXPECT_EQ(staged->header()->subtitle(), localized("Source Control Diff Staged"));
  EXPECT_EQ(staged->body()->state(), State::empty);
  staged->close();
  auto* outside = new DiffViewerView("b.txt", false, repos.path("nowhere"));
  ASSERT_TRUE(shownAndLoaded(outside));
  EXPECT_EQ(outside->body()->state(), State::error);
  EXPECT_FALSE(outside->body()->errorLabel()->text().isEmpty());
  outside->close();
}

// A rename staged with `git mv`, the content unchanged, reads in its own sheet as a rename from
// the old name, not as a new file; one edited after the move shows only its edit.
TEST_F(DiffSheets, AStagedRenameShowsAsARenameFromTheOldName) {
  git(repo, {"mv", "b.txt", "moved.txt"});
  auto* sheet = new DiffViewerView("moved.txt", true, repo);
  ASSERT_TRUE(shownAndLoaded(sheet));
  EXPECT_EQ(sheet->renamedFrom(), QStringLiteral("b.txt"));
  EXPECT_EQ(sheet->header()->subtitle(), printfFormat(localized("Source Control Diff Staged Renamed"), {"b.txt"}));
  EXPECT_EQ(sheet->body()->state(), State::content);
  QStringList texts;
  for (const DiffLine& line : sheet->lines()) {
    texts.append(line.text);
    EXPECT_NE(line.kind, DiffLine::Kind::add) << line.text.toStdString();
    EXPECT_NE(line.kind, DiffLine::Kind::remove) << line.text.toStdString();
  }
  EXPECT_TRUE(texts.contains("rename from b.txt")) << texts.join('\n').toStdString();
  EXPECT_TRUE(texts.contains("rename to moved.txt"));
  sheet->close();

  writeBytes(at + "moved.txt", "one\ntwo\nthree\n");
  git(repo, {"add", "moved.txt"});
  auto* edited = new DiffViewerView("moved.txt", true, repo);
  ASSERT_TRUE(shownAndLoaded(edited));
  EXPECT_EQ(edited->renamedFrom(), QStringLiteral("b.txt"));
  QStringList changed;
  for (const DiffLine& line : edited->lines())
    if (line.kind == DiffLine::Kind::add || line.kind == DiffLine::Kind::remove) changed.append(line.text);
  EXPECT_EQ(changed, QStringList{"+three"});
  edited->close();

  // A file that only was added names no old path.
  writeBytes(at + "fresh.txt", "f\n");
  git(repo, {"add", "fresh.txt"});
  auto* added = new DiffViewerView("fresh.txt", true, repo);
  ASSERT_TRUE(shownAndLoaded(added));
  EXPECT_EQ(added->renamedFrom(), std::nullopt);
  EXPECT_EQ(added->header()->subtitle(), localized("Source Control Diff Staged"));
  added->close();
}

TEST_F(DiffSheets, TooLargeOffersTheFileOrTheFolderOutside) {
  const QByteArray folder = NativeName::encode(repos.path("fake"));
  writeBytes(folder + "/out", QByteArray(6'000'001, 'x'));
  writeBytes(folder + "/git", "#!/bin/sh\ncat \"$(dirname \"$0\")/out\"\n");
  QFile::setPermissions(repos.path("fake/git"), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  GitWorktrees::setGitPath(repos.path("fake/git"));
  auto* file = new DiffViewerView("sub/dir/s.txt", false, repo);
  ASSERT_TRUE(shownAndLoaded(file));
  EXPECT_EQ(file->body()->state(), State::tooLarge);
  file->body()->openExternalButton()->click();
  auto* combined = new CombinedDiffViewerView(repo);
  ASSERT_TRUE(shownAndLoaded(combined));
  EXPECT_EQ(combined->body()->state(), State::tooLarge);
  combined->body()->openExternalButton()->click();
  EXPECT_EQ(opened, (QList<std::pair<QString, bool>>{{repo + "/sub/dir/s.txt", false}, {repo, true}}));
  file->close();
  combined->close();
}

TEST_F(DiffSheets, TitlesDrawNamesAsTheyAreStored) {
  DiffSheetHeader header(QStringLiteral("innocent\u202Etxt.exe"), QStringLiteral("session\u2067 one\u2069\nnext"));
  header.resize(400, 40);
  header.show();
  EXPECT_EQ(header.shownTitle(), QStringLiteral("innocenttxt.exe"));
  EXPECT_EQ(header.shownSubtitle(), QStringLiteral("session one next"));
  auto* file = new DiffViewerView(QStringLiteral("innocent\u202Etxt.exe"), false, repo);
  ASSERT_TRUE(shownAndLoaded(file));
  EXPECT_EQ(file->windowTitle(), QStringLiteral("innocenttxt.exe"));
  EXPECT_EQ(file->header()->shownTitle(), QStringLiteral("innocenttxt.exe"));
  file->close();
}

TEST_F(DiffSheets, ALongTitleKeepsBothEnds) {
  DiffSheetHeader header(QStringLiteral("start/") + QString(300, 'm') + QStringLiteral("/end.txt"),
                         QStringLiteral("subtitle ") + QString(300, 's'));
  header.resize(400, 40);
  header.show();
  EXPECT_TRUE(header.shownTitle().startsWith("start/"));
  EXPECT_TRUE(header.shownTitle().endsWith("/end.txt"));
  EXPECT_TRUE(header.shownSubtitle().startsWith("subtitle "));
  EXPECT_LT(header.shownSubtitle().size(), 300);
}

TEST_F(DiffSheets, ThePanelPaintsOnlyTheRowsInViewAndRewrapsOnResize) {
  DiffScrollPanel panel;
  QList<DiffRow> rows;
  for (int k = 0; k < 150'000; ++k)
    rows.append(DiffRow::ofLine(DiffLine{k, QStringLiteral("+line %1").arg(k), DiffLine::Kind::add}));
  rows[1] = DiffRow::ofLine(DiffLine{1, QStringLiteral("+") + QString(400, 'w'), DiffLine::Kind::add});
  panel.resize(600, 400);
  panel.setRows(rows);
  panel.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&panel));
  panel.repaint();
  const auto [first, last] = panel.paintedRange();
  EXPECT_EQ(first, 0);
  EXPECT_LT(last, 100);
  EXPECT_LT(panel.layoutsMade(), 400);
  const int wide = panel.rowHeight(1);
  EXPECT_GT(wide, 3 * panel.rowHeight(0));  // the long line wraps within its row
  panel.resize(300, 400);
  EXPECT_GT(panel.rowHeight(1), wide);
  panel.verticalScrollBar()->setValue(panel.verticalScrollBar()->maximum());
  panel.repaint();
  EXPECT_EQ(panel.paintedRange().second, 150'000);
  EXPECT_LT(panel.layoutsMade(), 800);
}

TEST_F(DiffSheets, TheCombinedDiffLinksEachSectionToItsUnstagedDiff) {
  writeBytes(at + "a.txt", "a staged\n");
  git(repo, {"add", "a.txt"});
  writeBytes(at + "b.txt", "changed\n");
  auto* sheet = new CombinedDiffViewerView(repo);
  ASSERT_TRUE(shownAndLoaded(sheet));
  ASSERT_EQ(sheet->sections().size(), 2);
  EXPECT_EQ(sheet->panel()->rows()[sheet->linkRow(0)].text, "a.txt");
  EXPECT_EQ(sheet->panel()->rows()[sheet->linkRow(1)].text, "b.txt");
  EXPECT_EQ(sheet->panel()->rows()[sheet->linkRow(1) - 1].role, DiffRowRole::divider);
  const QRect viewport = sheet->panel()->viewport()->rect();
  ASSERT_GT(viewport.height(), sheet->panel()->rowTop(sheet->linkRow(0)) + 4);
  QTest::mouseClick(sheet->panel()->viewport(), Qt::LeftButton, {}, QPoint(20, sheet->panel()->rowTop(0) + 4));
  ASSERT_TRUE(sheet->filePreview());
  const QUuid firstId = sheet->filePreview()->id;
  QPointer<DiffViewerView> preview = sheet->previewSheet();
  ASSERT_TRUE(preview);
  EXPECT_FALSE(preview->staged());
  EXPECT_EQ(preview->relativePath(), "a.txt");
  // All of a.txt's changes are staged: its unstaged preview is empty.
  ASSERT_TRUE(eventually([&] { return !preview->loading(); }));
  EXPECT_EQ(preview->body()->state(), State::empty);
  preview->reject();
  EXPECT_FALSE(sheet->filePreview());
  sheet->openPreview(0);
  ASSERT_TRUE(sheet->filePreview());
  EXPECT_NE(sheet->filePreview()->id, firstId);
  sheet->previewSheet()->reject();
  sheet->close();
}

TEST_F(DiffSheets, TheConflictColumnsMarkConflictRows) {
  git(repo, {"checkout", "-q", "-b", "other"});
  writeBytes(at + "b.txt", "one\ntheirs\n");
  git(repo, {"commit", "-qam", "theirs"});
  git(repo, {"checkout", "-q", "main"});
  writeBytes(at + "b.txt", "one\nours\n");
  git(repo, {"commit", "-qam", "ours"});
  git(repo, {"merge", "-q", "other"}, true);
  auto* sheet = new ThreeWayDiffViewerView("b.txt", repo);
  ASSERT_TRUE(shownAndLoaded(sheet));
  EXPECT_EQ(sheet->body()->state(), State::content);
  using Column = ThreeWayDiffViewerView::Column;
  for (Column column : {Column::ours, Column::base, Column::theirs}) {
    const QList<DiffRow>& rows = sheet->panel(column)->rows();
    ASSERT_EQ(rows.size(), 3);
    EXPECT_EQ(DiffLineRow::look(rows[0]).text, QColor(Theme::Colors::textPrimary()));
    EXPECT_EQ(DiffLineRow::look(rows[1]).text, QColor(Theme::Colors::cancel()));
  }
  EXPECT_EQ(sheet->panel(Column::ours)->rows()[1].text, "ours");
  sheet->close();
  git(repo, {"add", "b.txt"});
  auto* resolved = new ThreeWayDiffViewerView("b.txt", repo);
  ASSERT_TRUE(shownAndLoaded(resolved));
  EXPECT_EQ(resolved->body()->state(), State::error);
  EXPECT_EQ(resolved->body()->errorLabel()->text(), localized("Source Control Three Way Unavailable"));
  resolved->close();
}

class AgentSheets : public DiffSheets {
 protected:
  void SetUp() override {
    DiffSheets::SetUp();
    transcript = CCTranscript::likelyPath(repo, session);
    QDir().mkpath(QFileInfo(transcript).path());
    transcripts::write(transcript, edit(1, repo + "/b.txt", "two", "2"));
  }
  static QByteArray edit(int n, const QString& file, const QString& old, const QString& replacement) {
    return transcripts::toolCall(QStringLiteral("2026-01-01T00:00:0%1Z").arg(n), QStringLiteral("t%1").arg(n),
                                 QStringLiteral("Edit"),
                                 {{"file_path", file}, {"old_string", old}, {"new_string", replacement}});
  }
  QString session = QStringLiteral("sess-93");
  QString transcript;
  RecentWorkCache cache;
};

TEST_F(AgentSheets, OneFilesEditsAreNeverReadOnTheMainThread) {
  auto* sheet = new AgentEditDiffViewerView("b.txt", repo, session, "S", &cache);
  ASSERT_TRUE(shownAndLoaded(sheet));
  EXPECT_FALSE(sheet->empty());
  QStringList texts;
  for (const DiffRow& row : sheet->panel()->rows()) texts << row.text;
  EXPECT_EQ(texts, (QStringList{"diff --git a/b.txt b/b.txt", "@@ session edit @@", "-two", "+2"}));
  sheet->close();
  auto* untouched = new AgentEditDiffViewerView("a.txt", repo, session, "S", &cache);
  ASSERT_TRUE(shownAndLoaded(untouched));
  EXPECT_TRUE(untouched->empty());
  EXPECT_EQ(untouched->body()->emptyLabel()->text(), localized("Source Control Agent Diff Empty"));
  untouched->close();
  EXPECT_EQ(cache.mainThreadReads(), 0);
  EXPECT_EQ(cache.reads(), 1);  // the second sheet found the transcript unchanged
}

TEST_F(AgentSheets, AnAppendedRecordChangesTheNextSessionSheet) {
  auto* sheet = new AgentSessionEditsViewerView(repo, session, "S", &cache);
  ASSERT_TRUE(shownAndLoaded(sheet));
  EXPECT_EQ(sheet->sections().size(), 1);
  sheet->close();
  transcripts::append(transcript, transcripts::toolCall(QStringLiteral("2026-01-01T00:00:05Z"), QStringLiteral("t5"),
                                                        QStringLiteral("Write"),
                                                        {{"file_path", repo + "/new.txt"}, {"content", "x"}}));
  auto* again = new AgentSessionEditsViewerView(repo, session, "S", &cache);
  ASSERT_TRUE(shownAndLoaded(again));
  EXPECT_EQ(again->writeOnlyFiles(), QStringList{"new.txt"});
  const QList<DiffRow>& rows = again->panel()->rows();
  EXPECT_EQ(rows.first().text, "b.txt");
  EXPECT_EQ(rows[1].text, "diff --git a/b.txt b/b.txt");
  EXPECT_EQ(DiffLineRow::look(rows[1]).text, QColor(Theme::Colors::textSecondary()));
  EXPECT_EQ(rows[rows.size() - 2].text, "new.txt");
  again->close();
  auto* none = new AgentSessionEditsViewerView(repo, "no-such-session", "S", &cache);
  ASSERT_TRUE(shownAndLoaded(none));
  EXPECT_EQ(none->body()->state(), State::empty);
  none->close();
  EXPECT_EQ(cache.mainThreadReads(), 0);
}

}  // namespace

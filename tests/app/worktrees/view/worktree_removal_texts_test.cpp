// The titles, paragraphs and labels of the removal dialog, worked out from hand-made rows.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include "worktrees/view/worktree_removal_support.h"
#include "cockpit/cockpit_store.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "support/test_env.h"

using namespace WorktreeRemovalSupport;

namespace {

QString removalText(const QString& key, const QStringList& arguments = {}) { return localizedFormat(key, arguments); }

// The last paragraph of every removal that can go ahead: git's own removal keeps the
// repository's configuration, unlike the app's reads.
QString lastParagraph() { return QStringLiteral("\n\n") + removalText("Worktree Remove Repository Configuration"); }

WorktreeRemoveRequest request(const QString& path, const std::optional<QString>& branch, bool withBranch) {
  RepoGroup::Row row;
  row.tree.path = path;
  row.tree.branch = branch;
  return WorktreeRemoveRequest{row, QStringLiteral("/srv/app"), {}, withBranch};
}

}  // namespace

TEST(WorktreeRemovalTexts, ParagraphsFollowTheChangesTheLockAndTheKnownBase) {
  CockpitStore cockpit;
  const QString path = testenv::home() + QStringLiteral("/src/app-worktrees/topic");
  const QString shown = QStringLiteral("~/src/app-worktrees/topic");
  WorktreeRemoveRequest plain = request(path, QStringLiteral("topic"), false);
  EXPECT_EQ(title(plain), removalText("Worktree Remove Confirm Title", {"topic"}));
  EXPECT_EQ(message(plain, cockpit.live()), removalText("Worktree Remove Confirm Body", {shown}) + lastParagraph());
  EXPECT_EQ(actionLabel(plain), removalText("Worktree Remove Action"));  // no status: no force either
  EXPECT_EQ(dirty(plain), 0);

  WorktreeRemoveRequest branch = request(path, QStringLiteral("topic"), true);
  EXPECT_EQ(title(branch), removalText("Worktree Remove Branch Title", {shown, "topic"}));
  EXPECT_EQ(message(branch, cockpit.live()), removalText("Worktree Remove Confirm Body", {shown}) + lastParagraph());  // no base known
  branch.row.status = GitStatus{3, 0, 0, QStringLiteral("origin/topic"), 0, 0, {}};
  EXPECT_EQ(actionLabel(branch), removalText("Worktree Remove Branch Action"));
  EXPECT_EQ(dirty(branch), 3);
  EXPECT_EQ(message(branch, cockpit.live()), removalText("Worktree Remove Dirty Many", {"3"}) + "\n\n" +
                                          removalText("Worktree Remove Branch Body", {"topic", "origin/topic"}) + lastParagraph());
  branch.row.origin = WorktreeOrigin{QStringLiteral("main"), QStringLiteral("topic"), 0, std::nullopt};
  branch.row.status->dirty = 1;
  branch.row.tree.locked = QStringLiteral("moving disks");
  EXPECT_EQ(message(branch, cockpit.live()), removalText("Worktree Remove Dirty One") + "\n\n" +
                                          removalText("Worktree Remove Locked Note", {"moving disks"}) + "\n\n" +
                                          removalText("Worktree Remove Branch Body", {"topic", "main"}) + lastParagraph());
  branch.withBranch = false;
  EXPECT_EQ(actionLabel(branch), removalText("Worktree Remove Force One"));
}

TEST(WorktreeRemovalTexts, ADetachedWorktreeGoesByItsPathAndPathsOutsideHomeStayWhole) {
  CockpitStore cockpit;
  const WorktreeRemoveRequest detached = request(QStringLiteral("/srv/app-worktrees/abc"), std::nullopt, true);
  EXPECT_EQ(worktreeName(detached), "/srv/app-worktrees/abc");
  EXPECT_EQ(title(detached), removalText("Worktree Remove Branch Title", {"/srv/app-worktrees/abc", "/srv/app-worktrees/abc"}));
  EXPECT_EQ(message(detached, cockpit.live()), removalText("Worktree Remove Confirm Body", {"/srv/app-worktrees/abc"}) + lastParagraph());
}

TEST(WorktreeRemovalTexts, TheHomeFolderIsShortenedOnlyAtAComponentBoundary) {
  const QByteArray saved = qgetenv("HOME");
  qputenv("HOME", "/home/al");
  EXPECT_EQ(Paths::tildeShortened("/home/al"), "~");
  EXPECT_EQ(Paths::tildeShortened("/home/al/src"), "~/src");
  EXPECT_EQ(Paths::tildeShortened("/home/alice/src"), "/home/alice/src");
  qputenv("HOME", "/home/al/");
  EXPECT_EQ(Paths::tildeShortened("/home/al/src"), "~/src");
  EXPECT_EQ(Paths::tildeShortened("/home/alice"), "/home/alice");
  qputenv("HOME", saved);
}

TEST(WorktreeRemovalTexts, OnlyTheFolderAndWhatLiesBelowItCount) {
  const QString root = testenv::home() + QStringLiteral("/w");
  const struct {
    QString folder;
    bool inside;
  } cases[] = {{root + "/feat-x", true}, {root + "/feat-x/", true}, {root + "/feat-x/sub/deeper", true},
               {root + "/feat-x2", false}, {root + "/feat", false}, {root, false}, {"", false}};
  for (const auto& c : cases) EXPECT_EQ(liesInside(c.folder, root + "/feat-x"), c.inside) << c.folder.toStdString();
}

// What project headers, merged-section headers and worktree rows show for the states a row can
// be in: badges in their order, status colours, sync badges, muting, the branch beside the name,
// the header's path and counts, and the alias a typed rename stores.
#include <gtest/gtest.h>

#include <QDir>
#include <functional>

#include "kit/paths.h"
#include "kit/text/text_lines.h"
#include "navigation/model/navigator_row_builder.h"
#include "navigation/model/project_row_look.h"
#include "navigation/model/worktree_rename.h"
#include "navigation/model/worktree_row_look.h"

namespace {

using Integration = WorktreeIntegrationState;
namespace LookColors = Theme::Colors;

NavigatorRow plainWorktree() {
  NavigatorRow row;
  row.id = QStringLiteral("wt:p:/r/wt-a");
  row.kind = NavigatorRowKind::worktree;
  row.title = QStringLiteral("wt-a");
  row.subtitle = QStringLiteral("feature");
  row.projectId = QStringLiteral("P");
  row.worktreePath = QStringLiteral("/r/wt-a");
  return row;
}

WorktreeRowLook lookOfRow(const NavigatorRow& row, std::optional<QString> alias = {}) {
  return WorktreeRowLook::make(row, alias, false, false, false);
}

}  // namespace

TEST(WorktreeRowLookTest, OneBadgeAndTheStatusColourFollowTheRowsState) {
  struct Case {
    const char* name;
    std::function<void(NavigatorRow&)> setUp;
    std::optional<QString> badge;  // none: no badge
    Theme::DynamicColor dot;
  };
  const Theme::DynamicColor accentDot = NavigatorTones::faded(LookColors::accent, 0.85);
  const Case cases[] = {
      {"plain: accent dot, no badge", [](NavigatorRow&) {}, std::nullopt, accentDot},
      {"primary and dirty: the primary badge, the dirty dot",
       [](NavigatorRow& r) { r.isPrimary = true; r.dirtyCount = 2; r.integration = Integration::primary(); },
       QStringLiteral("main"), LookColors::cancel},
      {"primary and clean", [](NavigatorRow& r) { r.isPrimary = true; r.integration = Integration::primary(); },
       QStringLiteral("main"), accentDot},
      {"dirty before integration",
       [](NavigatorRow& r) { r.dirtyCount = 3; r.integration = Integration::notIntegrated(1); },
       QStringLiteral("3 changed"), LookColors::cancel},
      {"a dirty count of 0 is clean", [](NavigatorRow& r) { r.dirtyCount = 0; r.integration = Integration::integratedClean(); },
       QStringLiteral("merged"), LookColors::textTertiary},
      {"not integrated", [](NavigatorRow& r) { r.integration = Integration::notIntegrated(1); },
       QStringLiteral("not merged"), LookColors::cancel},
      {"pending", [](NavigatorRow& r) { r.integration = Integration::integratedPending(1, 0, true); },
       QStringLiteral("merged, pending"), LookColors::cancel},
      {"measuring", [](NavigatorRow& r) { r.integration = Integration::measuring(); }, QStringLiteral("measuring"),
       LookColors::textTertiary},
      {"orphan", [](NavigatorRow& r) { r.isOrphan = true; r.integration = Integration::orphan(); },
       QStringLiteral("lost"), LookColors::alarm},
      {"orphan and dirty: the alarm dot wins, the dirty badge shows",
       [](NavigatorRow& r) { r.isOrphan = true; r.dirtyCount = 1; r.integration = Integration::orphan(); },
       QStringLiteral("1 changed"), LookColors::alarm},
  };
  for (const Case& c : cases) {
    NavigatorRow row = plainWorktree();
    c.setUp(row);
    const WorktreeRowLook look = lookOfRow(row);
    const std::optional<NavigatorBadgeLook> badge = look.badge();
    EXPECT_EQ(badge ? std::optional<QString>(badge->text) : std::nullopt, c.badge) << c.name;
    EXPECT_EQ(look.statusColor(), c.dot) << c.name;
  }
  NavigatorRow dirty = plainWorktree();
  dirty.dirtyCount = 2;
  const NavigatorBadgeLook pencil = *lookOfRow(dirty).badge();
  EXPECT_EQ(pencil.icon, QStringLiteral("pencil"));
  EXPECT_EQ(pencil.ink, LookColors::cancel);
  EXPECT_EQ(pencil.fill, NavigatorTones::badgeFill(LookColors::cancel));
  EXPECT_EQ(WorktreeRowLook::integrationBadge(Integration::integratedClean())->icon, QStringLiteral("checkmark"));
  EXPECT_EQ(WorktreeRowLook::integrationBadge(Integration::primary()), std::nullopt);
}

TEST(WorktreeRowLookTest, SyncBadgesMutingAndButtons) {
  NavigatorRow clean = plainWorktree();
  clean.integration = Integration::integratedClean();
  clean.syncAhead = 4;
  clean.syncBehind = 2;
  EXPECT_TRUE(lookOfRow(clean).isMuted());
  EXPECT_EQ(lookOfRow(clean).syncMeta(), std::nullopt) << "an integrated worktree never shows base counts";
  clean.hasUpstream = true;
  clean.unpushed = 1;
  const std::optional<NavigatorSyncMeta> remote = lookOfRow(clean).syncMeta();
  ASSERT_TRUE(remote.has_value()) << "unpushed commits still show";
  EXPECT_FALSE(remote->showsBase());
  EXPECT_TRUE(remote->showsRemote());
  clean.dirtyCount = 1;
  EXPECT_FALSE(lookOfRow(clean).isMuted()) << "a dirty integrated worktree is not muted";

  NavigatorRow ahead = plainWorktree();
  ahead.syncAhead = 1;
  ahead.unpulled = 3;  // no upstream: ignored
  const std::optional<NavigatorSyncMeta> base = lookOfRow(ahead).syncMeta();
  ASSERT_TRUE(base.has_value());
  EXPECT_EQ(base->baseAhead, 1);
  ahead.syncAhead = 0;
  EXPECT_EQ(lookOfRow(ahead).syncMeta(), std::nullopt) << "remote counts without an upstream show nothing";

  NavigatorRow orphan = plainWorktree();
  orphan.isOrphan = true;
  orphan.syncAhead = 2;
  EXPECT_EQ(lookOfRow(orphan).syncMeta(), std::nullopt);
  EXPECT_FALSE(lookOfRow(orphan).hasActions());
  EXPECT_TRUE(lookOfRow(plainWorktree()).hasActions());
  NavigatorRow pathless = plainWorktree();
  pathless.worktreePath.reset();
  EXPECT_FALSE(lookOfRow(pathless).hasActions());
  EXPECT_FALSE(lookOfRow(plainWorktree()).showsDisclosure()) << "no sessions: the disclosure is hidden";
  NavigatorRow parent = plainWorktree();
  parent.childCount = 2;
  EXPECT_TRUE(WorktreeRowLook::make(parent, std::nullopt, true, false, false).sessionsCollapsed);
}

TEST(WorktreeRowLookTest, NameAndBranchBesideIt) {
  struct Case {
    const char* name;
    bool primary;
    std::optional<QString> branch;
    std::optional<QString> alias;
    QString display;
    bool showsBranch;
  };
  const Case cases[] = {
      {"plain", false, QStringLiteral("feature"), std::nullopt, QStringLiteral("wt-a"), true},
      {"branch equal to the name", false, QStringLiteral("wt-a"), std::nullopt, QStringLiteral("wt-a"), false},
      {"detached head", false, std::nullopt, std::nullopt, QStringLiteral("wt-a"), false},
      {"primary without an alias hides its branch", true, QStringLiteral("main"), std::nullopt, QStringLiteral("wt-a"),
       false},
      {"primary with an alias shows it", true, QStringLiteral("main"), QStringLiteral("trunk"), QStringLiteral("trunk"),
       true},
      {"alias equal to the branch", false, QStringLiteral("feature"), QStringLiteral("feature"),
       QStringLiteral("feature"), false},
  };
  for (const Case& c : cases) {
    NavigatorRow row = plainWorktree();
    row.isPrimary = c.primary;
    row.subtitle = c.branch;
    const WorktreeRowLook look = lookOfRow(row, c.alias);
    EXPECT_EQ(look.display, c.display) << c.name;
    EXPECT_EQ(look.isAliased, c.alias.has_value()) << c.name;
    EXPECT_EQ(look.showsSubtitle(), c.showsBranch) << c.name;
  }
  NavigatorRow keyless = plainWorktree();
  keyless.projectId.reset();
  const WorktreeRowLook noKey = WorktreeRowLook::make(keyless, QStringLiteral("x"), true, true, false);
  EXPECT_EQ(noKey.display, QStringLiteral("wt-a")) << "a row without a key has no alias";
  EXPECT_FALSE(noKey.isRenaming);
  EXPECT_FALSE(noKey.sessionsCollapsed);
}

TEST(WorktreeRowLookTest, ARenamingRowIsNeverEqualAndOtherFieldsCount) {
  const NavigatorRow row = plainWorktree();
  const WorktreeRowLook idle = lookOfRow(row);
  EXPECT_EQ(idle, lookOfRow(row));
  const WorktreeRowLook renaming = WorktreeRowLook::make(row, std::nullopt, false, true, false);
  EXPECT_NE(renaming, renaming);
  EXPECT_NE(idle, renaming);
  EXPECT_NE(idle, WorktreeRowLook::make(row, std::nullopt, false, false, true)) << "remove options take part";
  EXPECT_NE(idle, WorktreeRowLook::make(row, std::nullopt, true, false, false));
}

TEST(ProjectRowLookTest, HeaderPathCountsAndFolderOnly) {
  const QString home = QDir::homePath();
  AppWorkspace workspace;
  workspace.projects = {{QStringLiteral("G"), home + QStringLiteral("/src/demo"), {}, QStringLiteral("demo"), false, {}},
                        {QStringLiteral("F"), QStringLiteral("/srv/plain"), {}, QStringLiteral("plain"), true, {}}};
  workspace.collapsedProjectIds = {QStringLiteral("F")};
  NavigatorRow git;
  git.kind = NavigatorRowKind::projectHeader;
  git.title = QStringLiteral("demo");
  git.projectId = QStringLiteral("G");
  git.childCount = 3;
  const ProjectRowLook gitLook = ProjectRowLook::make(git, workspace);
  EXPECT_FALSE(gitLook.isFolderOnly);
  EXPECT_FALSE(gitLook.collapsed);
  EXPECT_EQ(gitLook.subtitlePath, QStringLiteral("~/src/demo"));
  EXPECT_EQ(gitLook.meta(), QStringLiteral("3"));

  NavigatorRow folder = git;
  folder.projectId = QStringLiteral("F");
  folder.childCount = 0;
  const ProjectRowLook folderLook = ProjectRowLook::make(folder, workspace);
  EXPECT_TRUE(folderLook.isFolderOnly);
  EXPECT_TRUE(folderLook.collapsed);
  EXPECT_EQ(folderLook.subtitlePath, QStringLiteral("/srv/plain")) << "outside home: the full path";
  EXPECT_EQ(folderLook.meta(), std::nullopt) << "a count of 0 shows nothing";

  NavigatorRow summarised = git;
  summarised.integrationSummary = QStringLiteral("2 merged");
  EXPECT_EQ(ProjectRowLook::make(summarised, workspace).secondLine(), QStringLiteral("2 merged"));

  NavigatorRow gone = git;
  gone.projectId = QStringLiteral("missing");
  const ProjectRowLook goneLook = ProjectRowLook::make(gone, workspace);
  EXPECT_TRUE(goneLook.isFolderOnly) << "a project no longer in the workspace counts as a folder";
  EXPECT_EQ(goneLook.subtitlePath, std::nullopt);
  EXPECT_EQ(ProjectRowLook::make(git, std::nullopt).secondLine(), std::nullopt);
}

// A project that is a plain folder (a shell card's folder that a relaunch made a project) lists one
// row that names no branch: no "main" badge, though it stands first as a repository's main
// worktree would; a repository git has not listed yet still shows its main badge.
TEST(WorktreeRowLookTest, APlainFolderProjectsRowNamesNoBranch) {
  AppWorkspace workspace;
  workspace.projects = {{QStringLiteral("F"), QDir::homePath() + QStringLiteral("/plain"), {}, QStringLiteral("plain"), true, {}},
                        {QStringLiteral("G"), QDir::homePath() + QStringLiteral("/unlisted"), {}, QStringLiteral("unlisted"), false, {}}};
  const QList<NavigatorRow> rows = NavigatorRowBuilder::repos(workspace, {}, {}, {}, NavigatorFilters{});
  QHash<QString, std::optional<QString>> badges;
  for (const NavigatorRow& row : rows) {
    if (row.kind != NavigatorRowKind::worktree) continue;
    const std::optional<NavigatorBadgeLook> badge = lookOfRow(row).badge();
    badges.insert(row.title, badge ? std::optional<QString>(badge->text) : std::nullopt);
  }
  ASSERT_EQ(badges.size(), 2);
  EXPECT_EQ(badges.value(QStringLiteral("plain"), QStringLiteral("missing")), std::nullopt);
  EXPECT_EQ(badges.value(QStringLiteral("unlisted")), QStringLiteral("main"));
}

TEST(ProjectRowLookTest, HomeIsShortenedOnlyAtAPathBoundary) {
  const QString home = QDir::homePath();
  AppWorkspace workspace;
  workspace.projects = {{QStringLiteral("N"), home + QStringLiteral("ice/x"), {}, QStringLiteral("x"), false, {}}};
  NavigatorRow row;
  row.kind = NavigatorRowKind::projectHeader;
  row.projectId = QStringLiteral("N");
  EXPECT_EQ(ProjectRowLook::make(row, workspace).subtitlePath, home + QStringLiteral("ice/x"));
}

TEST(ProjectRowLookTest, MergedSectionCountShowsEvenAtZero) {
  AppWorkspace workspace;
  workspace.navigatorMergedExpandedProjectIds = QStringList{QStringLiteral("G")};
  NavigatorRow row;
  row.kind = NavigatorRowKind::mergedSectionHeader;
  row.projectId = QStringLiteral("G");
  EXPECT_EQ(MergedSectionRowLook::make(row, workspace).meta(), QStringLiteral("0"));
  EXPECT_TRUE(MergedSectionRowLook::make(row, workspace).expanded);
  row.projectId = QStringLiteral("H");
  EXPECT_FALSE(MergedSectionRowLook::make(row, workspace).expanded);
  EXPECT_FALSE(MergedSectionRowLook::make(row, std::nullopt).expanded);
}

TEST(WorktreeRenameTest, TheTypedNameStoredOnOneLine) {
  struct Case {
    const char* typed;
    std::optional<QString> stored;
  };
  const Case cases[] = {
      {"trunk\n", QStringLiteral("trunk")},
      {"  trunk  ", QStringLiteral("trunk")},
      {"tr\tu\x01nk", QStringLiteral("tr u nk")},
      {"line one\nline two", QStringLiteral("line one line two")},
      {"wt-a", std::nullopt},   // the worktree's own title
      {" wt-a\n", std::nullopt},
      {"", std::nullopt},
      {" \n\t ", std::nullopt},
  };
  for (const Case& c : cases)
    EXPECT_EQ(WorktreeRename::aliasFor(QString::fromUtf8(c.typed), QStringLiteral("wt-a")), c.stored) << c.typed;
  EXPECT_EQ(TextLines::oneLineName(QStringLiteral("a\u2028b\u0085c\u007F")), QStringLiteral("a b c"));
}

TEST(WorktreeRenameTest, BeginConfirmCancelAndMovingTheField) {
  const NavigatorRow row = plainWorktree();
  struct Write {
    std::optional<QString> alias;
    QString projectId, path;
  };
  std::vector<Write> writes;
  const WorktreeRename::AliasWriter writer = [&](const std::optional<QString>& alias, const QString& projectId,
                                                 const QString& path) { writes.push_back({alias, projectId, path}); };
  WorktreeRename rename;
  rename.begin(QStringLiteral("P|/r/wt-a"), QStringLiteral("wt-a"));
  EXPECT_TRUE(rename.isRenaming(QStringLiteral("P|/r/wt-a")));
  EXPECT_FALSE(rename.isRenaming(std::nullopt));
  EXPECT_TRUE(rename.fieldFocused);
  rename.draft = QStringLiteral("first draft");
  rename.begin(QStringLiteral("P|/r/wt-b"), QStringLiteral("wt-b"));
  EXPECT_EQ(rename.draft, QStringLiteral("wt-b")) << "the first draft is dropped";
  EXPECT_FALSE(rename.isRenaming(QStringLiteral("P|/r/wt-a")));
  rename.cancel();
  EXPECT_FALSE(rename.key.has_value());
  EXPECT_TRUE(writes.empty()) << "Escape stores nothing";
  rename.begin(QStringLiteral("P|/r/wt-a"), QStringLiteral("wt-a"));
  rename.draft = QStringLiteral("trunk\n");
  rename.confirm(row, writer);
  ASSERT_EQ(writes.size(), 1u);
  EXPECT_EQ(writes[0].alias, QStringLiteral("trunk"));
  EXPECT_EQ(writes[0].path, QStringLiteral("/r/wt-a"));
  EXPECT_FALSE(rename.key.has_value());
  NavigatorRow keyless = row;
  keyless.worktreePath.reset();
  rename.begin(std::nullopt, QStringLiteral("wt-a"));
  rename.confirm(keyless, writer);
  EXPECT_EQ(writes.size(), 1u) << "a row without a path only closes the field";
}

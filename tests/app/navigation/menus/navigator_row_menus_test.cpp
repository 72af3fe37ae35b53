// The rows' menus over the real stores: a shell card's session menu, the current team marked and
// a move into the team already held still announced, the copied path and merge command (clipboard
// unredacted and whole, toast with "~"), revealing a folder that is gone, and a Bedrock vault
// switched on over an OpenRouter and a generic one.
#include <gtest/gtest.h>

#include <QClipboard>
#include <QDir>
#include <QGuiApplication>

#include "card/cockpit_session.h"
#include "cockpit/card_births.h"
#include "cockpit/card_drawers.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_layout_state.h"
#include "cockpit/cockpit_restore.h"
#include "groups/work_group_store.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "menus_fixture.h"
#include "navigation/model/menus/place_menu_tables.h"
#include "navigation/model/navigator_card_commands.h"
#include "navigation/model/worktree_path_index.h"
#include "navigation/view/menus/navigator_dialogs.h"
#include "navigation/view/menus/navigator_flows.h"
#include "navigation/view/menus/navigator_row_menus.h"
#include "vault/env_vault_store.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"

namespace {

QStringList keysOf(const QList<NavigatorMenuEntry>& entries) {
  QStringList out;
  for (const NavigatorMenuEntry& entry : entries) {
    out << (entry.kind == NavigatorMenuEntry::Kind::divider ? QStringLiteral("---") : entry.key);
    out << keysOf(entry.children);
  }
  return out;
}

class NavigatorRowMenusTest : public MenusFixture {
 protected:
  void SetUp() override {
    MenusFixture::SetUp();
    flows = std::make_unique<NavigatorFlows>(context());
    dialogs = std::make_unique<NavigatorDialogs>(context());
    commands = std::make_unique<NavigatorCardCommands>(NavigatorCardCommands::Parts{
        &cockpit->registry(), &cockpit->births(), &cockpit->drawers(), &cockpit->restore(), &cockpit->layout(),
        &cockpit->userStores().workspaces});
    menus = std::make_unique<NavigatorRowMenus>(context(), *flows, *dialogs,
                                                NavigatorRowMenus::RowTools{*commands, paths, {}});
    menus->onTeamChosen = [this](const QString& id) { opened << id; };
  }
  void TearDown() override {
    menus.reset();
    dialogs.reset();
    flows.reset();
    MenusFixture::TearDown();
  }
  static NavigatorRow sessionRow(const CockpitSession& card) {
    NavigatorRow row;
    row.kind = NavigatorRowKind::sessionChild;
    row.id = QStringLiteral("session:") + card.id().toString();
    row.sessionId = card.id();
    return row;
  }

  std::unique_ptr<NavigatorFlows> flows;
  std::unique_ptr<NavigatorDialogs> dialogs;
  std::unique_ptr<NavigatorCardCommands> commands;
  WorktreePathIndex paths;
  std::unique_ptr<NavigatorRowMenus> menus;
  QStringList opened;
};

TEST_F(NavigatorRowMenusTest, ShellCardMenuHasNoHandoffAndReadsAsAShell) {
  CockpitSession* shell = listedCard(folder("sh"), true);
  shell->setState(CockpitSession::State::running());
  EXPECT_EQ(keysOf(menus->entries(sessionRow(*shell))),
            (QStringList{"Session Rename", "Session Favorite", "Session Sleep Menu Shell", "---",
                         "Cockpit Close Confirm Action Shell"}));
}

TEST_F(NavigatorRowMenusTest, RenameNeedsALiveOrResumableSessionAndAFolderOnlyProjectOffersThreeEntries) {
  CockpitSession* bare = listedCard(folder("bare"));
  CockpitSession* resumable = listedCard(folder("resumable"));
  resumable->setResumeSessionId(QStringLiteral("sess-9"));
  EXPECT_FALSE(keysOf(menus->entries(sessionRow(*bare))).contains(QStringLiteral("Session Rename")));
  EXPECT_TRUE(keysOf(menus->entries(sessionRow(*resumable))).contains(QStringLiteral("Session Rename")));

  EnvVault vault;
  vault.id = QStringLiteral("keys");
  vault.name = QStringLiteral("Keys");
  cockpit->userStores().vaults.setVaults({vault});
  const WorkspaceProject plain = addProject(folder("plain"));
  ASSERT_TRUE(plain.isFolderOnly);
  NavigatorRow header;
  header.kind = NavigatorRowKind::projectHeader;
  header.projectId = plain.id;
  EXPECT_EQ(keysOf(menus->entries(header)),
            (QStringList{"Project Vaults Menu", "keys", "---", "Navigator Remove Project"}));
  header.projectId = QStringLiteral("not-in-this-workspace");
  EXPECT_TRUE(menus->entries(header).isEmpty());
}

TEST_F(NavigatorRowMenusTest, TeamsSectionMarksTheCurrentTeamAndAMoveIntoItIsStillAnnounced) {
  CockpitSession* agent = listedCard(folder("ag"));
  LiveSession live;
  live.sessionId = QStringLiteral("sess-1");
  live.cwd = folder("ag");
  CockpitStoreProbe::setResolved(*cockpit, {{agent->id(), live}});
  WorkGroupStore& groups = cockpit->userStores().groups;
  const WorkGroup alpha = groups.create(QStringLiteral("Alpha"), {});
  groups.move(live.sessionId, live.cwd, std::nullopt, alpha.id);
  QList<NavigatorMenuEntry> teams;
  for (const NavigatorMenuEntry& entry : menus->entries(sessionRow(*agent)))
    if (entry.key == QStringLiteral("Teams Assign Menu")) teams = entry.children;
  ASSERT_EQ(teams.size(), 2);
  EXPECT_EQ(teams[0].title, QStringLiteral("✓ Alpha"));
  EXPECT_EQ(teams[1].key, QStringLiteral("Teams Remove From Team"));
  teams[0].run(true);
  EXPECT_TRUE(toasted(localizedFormat(QStringLiteral("Teams Moved"), {QStringLiteral("Alpha")})));
  EXPECT_EQ(opened, QStringList{alpha.id});
  teams[1].run(true);
  EXPECT_FALSE(groups.group(live.sessionId));
  EXPECT_TRUE(toasted(localizedFormat(QStringLiteral("Teams Removed"), {QStringLiteral("Alpha")})));
}

TEST_F(NavigatorRowMenusTest, CopiesKeepTheWholeTextAndToastsShortenTheHome) {
  const QString path = Paths::home() + QStringLiteral("/src/app-wt");
  menus->copyPath(path);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), path);
  EXPECT_TRUE(toasted(localizedFormat(QStringLiteral("Worktree Path Copied"), {QStringLiteral("~/src/app-wt")})));
  const QString branch = QStringLiteral("a$(touch${IFS}p)");
  menus->copyMergeCommand(branch);
  EXPECT_EQ(QGuiApplication::clipboard()->text(), QStringLiteral("git merge 'a$(touch${IFS}p)'"));
  EXPECT_TRUE(toasted(localizedFormat(QStringLiteral("Worktree Merge Command Copied"),
                                              {PlaceMenuTables::mergeCommand(branch)})));
  menus->reveal(folder("gone") + QStringLiteral("/missing"));
  EXPECT_TRUE(toasted(localized(QStringLiteral("Worktree Reveal Missing"))));
}

TEST_F(NavigatorRowMenusTest, BedrockSwitchedOnOverOpenRouterKeepsTheGenericVault) {
  EnvVault openRouter;
  openRouter.id = QStringLiteral("or");
  openRouter.name = QStringLiteral("Router");
  openRouter.kind = VaultKind::openRouter;
  EnvVault generic;
  generic.id = QStringLiteral("gen");
  generic.name = QStringLiteral("Keys");
  generic.kind = VaultKind::generic;
  EnvVault bedrock;
  bedrock.id = QStringLiteral("bed");
  bedrock.name = QStringLiteral("Bedrock");
  bedrock.kind = VaultKind::bedrock;
  EnvVault global;
  global.id = QStringLiteral("glob");
  global.name = QStringLiteral("Everywhere");
  global.isGlobal = true;
  cockpit->userStores().vaults.setVaults({openRouter, generic, bedrock, global});
  WorkspaceStore& workspaces = cockpit->userStores().workspaces;
  const WorkspaceProject project = addProject(folder("plain"));
  workspaces.setVaultIds({QStringLiteral("or"), QStringLiteral("gen")}, project.id);

  NavigatorRow header;
  header.kind = NavigatorRowKind::projectHeader;
  header.projectId = project.id;
  QStringList vaults;
  for (const NavigatorMenuEntry& entry : menus->entries(header))
    if (entry.kind == NavigatorMenuEntry::Kind::submenu)
      for (const NavigatorMenuEntry& toggle : entry.children) vaults << toggle.key + (toggle.checked ? "*" : "");
  EXPECT_EQ(vaults, (QStringList{"or*", "gen*", "bed"}));

  menus->toggleProjectVault(workspaces.active()->projects.constFirst(), QStringLiteral("bed"), true);
  EXPECT_EQ(workspaces.active()->projects.constFirst().vaultIds, (QStringList{"gen", "bed"}));
  EXPECT_TRUE(toasted(localizedFormat(QStringLiteral("Gateway Switched"), {QStringLiteral("Router")})));
}

}  // namespace

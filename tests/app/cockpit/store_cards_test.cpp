#include <QProcess>
#include <QRegularExpression>

#include "card/cockpit_session.h"
#include "vault/env_vault.h"
#include "vault/env_vault_store.h"
#include "kit/localization_manager.h"
#include "store_fixture.h"
#include "cockpit/card_births.h"
#include "cockpit/card_focus.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/cockpit_poll.h"
#include "cockpit/live_matching.h"
#include "kit/paths.h"
#include "vault/user_stores.h"
#include "worktrees/workspace_store.h"

namespace {

using Holder = CockpitPoll::PollHolder;
using Program = CockpitPrefs::Program;

class StoreCardsTest : public StoreFixture {};

QSet<QString> names(std::initializer_list<const char*> list) {
  QSet<QString> set;
  for (const char* name : list) set.insert(QString::fromUtf8(name));
  return set;
}

QSet<QString> numbered(const QString& first, const QString& prefix) {
  QSet<QString> set{first};
  for (int n = 2; n <= 99; ++n) set.insert(prefix + QString::number(n));
  return set;
}

TEST(StoreNames, AFolderCardIsNamedAfterItsFolderAndNumberedFromTwo) {
  struct Case {
    const char* cwd;
    QSet<QString> taken;
    const char* name;
  };
  const Case cases[] = {
      {"/home/ana/api", {}, "api"},
      {"/home/ana/api", names({"api", "api-2"}), "api-3"},
      {"/home/ana/api", names({"api", "api-3"}), "api-2"},
      {"/home/ana/api/", {}, "api"},
      {"/", {}, "/"},
      {"", names({"session"}), "session"},
  };
  for (const Case& c : cases) EXPECT_EQ(CardBirths::suggestName(QString::fromUtf8(c.cwd), c.taken), c.name) << c.cwd;
  const QString lastResort = CardBirths::suggestName(QStringLiteral("/x/api"), numbered("api", "api-"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^api-[0-9A-F]{4}$")).match(lastResort).hasMatch()) << lastResort.toStdString();
}

TEST(StoreNames, AForkStripsOneForkSuffixAndNumbersWithoutASeparator) {
  struct Case {
    const char* name;
    QSet<QString> taken;
    const char* fork;
  };
  const Case cases[] = {
      {"api", {}, "api-fork"},
      {"api", names({"api-fork"}), "api-fork2"},
      {"api-fork2", names({"api-fork", "api-fork2"}), "api-fork3"},
      {"api-fork2", {}, "api-fork"},
      {"api-handoff2", {}, "api-handoff2-fork"},
      {"api-fork-fork2", {}, "api-fork-fork"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CardBirths::suggestNameForFork(QString::fromUtf8(c.name), c.taken), c.fork) << c.name;
  const QString lastResort = CardBirths::suggestNameForFork(QStringLiteral("api"), numbered("api-fork", "api-fork"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^api-fork-[0-9A-F]{4}$")).match(lastResort).hasMatch());
}

TEST(StoreNames, AHandoffStripsAForkOrHandoffSuffix) {
  struct Case {
    const char* name;
    QSet<QString> taken;
    const char* handoff;
  };
  const Case cases[] = {
      {"api-fork3", {}, "api-handoff"},
      {"api", names({"api-handoff"}), "api-handoff2"},
      {"api-handoff2", names({"api-handoff"}), "api-handoff2"},
      {"api-handoff-fork", {}, "api-handoff-handoff"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(CardBirths::suggestNameForHandoff(QString::fromUtf8(c.name), c.taken), c.handoff) << c.name;
  const QString lastResort =
      CardBirths::suggestNameForHandoff(QStringLiteral("api"), numbered("api-handoff", "api-handoff"));
  EXPECT_TRUE(QRegularExpression(QStringLiteral("^api-handoff-[0-9A-F]{4}$")).match(lastResort).hasMatch());
}

TEST(StoreNames, GatewayVaultsAreTakenOutAndUnknownIdsStay) {
  const auto vault = [](const char* id, std::optional<VaultKind> kind) {
    EnvVault made;
    made.id = QString::fromUtf8(id);
    made.name = made.id;
    made.kind = kind;
    return made;
  };
  const QList<EnvVault> vaults{vault("plain", VaultKind::generic), vault("kindless", std::nullopt),
                               vault("router", VaultKind::openRouter), vault("gw", VaultKind::gateway),
                               vault("aws", VaultKind::bedrock), vault("gcp", VaultKind::vertex)};
  EXPECT_EQ(CardBirths::semGateway({"plain", "gw", "gone"}, vaults), (QStringList{"plain", "gone"}));
  EXPECT_EQ(CardBirths::semGateway({"aws", "kindless", "router", "gcp"}, vaults), QStringList{"kindless"});
  EXPECT_EQ(CardBirths::semGateway({}, vaults), QStringList{});
}

TEST_F(StoreCardsTest, TakenNamesAreTheCardsNamesAndTheirLiveSessionsNames) {
  const QString api = folder("api");
  writeCockpit({{"slots", QJsonArray{QJsonObject{{"cwd", api}, {"name", "api"}}, QJsonObject{{"cwd", api}, {"name", "renamed"}},
                                     QJsonObject{{"cwd", api}, {"name", "sh"}, {"program", "shell"}}}}});
  auto store = makeStore();
  restore(*store);
  store->registry().sessions().at(1)->setLocalName(QStringLiteral("Billing"));
  CockpitSession* live = openAgent(*store, api);
  ASSERT_TRUE(live && waitForAgent(*live));
  EXPECT_EQ(live->requestedName(), QStringLiteral("api-2"));
  const qint32 pid = live->terminal()->processId();
  QJsonObject record = sessionRecord(pid);
  record.insert("name", "agent-given");
  writeSessionRecord(pid, record);
  ASSERT_TRUE(tick(*store));
  EXPECT_EQ(store->births().takenNames(), names({"api", "Billing", "sh", "api-2", "agent-given"}));
}

TEST_F(StoreCardsTest, ANewAgentCardGoesFirstStartedWithTheFolderMemoryAndTheKeyboard) {
  const QString api = folder("api");
  auto store = makeStore();
  restore(*store);
  EnvVault gateway;
  gateway.id = gateway.name = QStringLiteral("gw-vault");
  gateway.kind = VaultKind::gateway;
  store->userStores().vaults.setVaults({gateway});
  store->persistence().prefs().rememberVaults({QStringLiteral("gw-vault"), QStringLiteral("agent-vault")}, api, Program::agent);
  store->persistence().prefs().rememberVaults({QStringLiteral("shell-vault")}, api, Program::shell);
  CockpitSession* shell = openShell(*store, api);
  ASSERT_NE(shell, nullptr);
  CockpitSession* agent = openAgent(*store, api);
  ASSERT_NE(agent, nullptr);
  EXPECT_EQ(prompts, (QStringList{localized("Cockpit New Shell"), localized("Cockpit New Session")}));

  EXPECT_EQ(store->registry().sessions(), (QList<CockpitSession*>{agent, shell}));
  EXPECT_EQ(agent->requestedName(), QStringLiteral("api-2")) << "the shell card holds api";
  EXPECT_TRUE(agent->program().isAgent());
  EXPECT_EQ(agent->vaultIds(), QStringList{"agent-vault"}) << "gateway vaults are left out";
  EXPECT_EQ(shell->vaultIds(), QStringList{"shell-vault"});
  EXPECT_EQ(agent->modelChoice(), ModelChoice::automatic());
  EXPECT_EQ(agent->noteId(), std::nullopt);
  EXPECT_EQ(agent->launchGroupId(), std::nullopt);
  EXPECT_FALSE(agent->isDeferred());
  EXPECT_TRUE(shell->program().isShell());
  EXPECT_TRUE(shell->ambrel().isOff());
  EXPECT_EQ(store->focus().activeTerminal(), agent->id());
  EXPECT_TRUE(waitForAgent(*agent));
  EXPECT_EQ(writtenSlots().size(), 2);
}

TEST_F(StoreCardsTest, ACardOpenedInARepositoryListsItAtOnceAndAPlainFolderIsNoProject) {
  const QString repo = folder("repo");
  const QString plain = folder("plain");
  QProcess git;
  git.setWorkingDirectory(repo);
  git.start(QStringLiteral("git"), {"init", "-q"});
  ASSERT_TRUE(git.waitForFinished(30000) && git.exitCode() == 0);
  auto store = makeStore();
  restore(*store);
  WorkspaceStore& workspaces = store->userStores().workspaces;
  const auto projectRoots = [&] {
    QStringList roots;
    if (const std::optional<AppWorkspace> active = workspaces.active())
      for (const WorkspaceProject& project : active->projects) roots.append(Paths::canonical(project.repoRoot));
    return roots;
  };
  ASSERT_TRUE(projectRoots().isEmpty());
  ASSERT_NE(openShell(*store, plain), nullptr);
  ASSERT_NE(openShell(*store, repo), nullptr);
  ASSERT_TRUE(eventually([&] { return projectRoots().contains(Paths::canonical(repo)); }));
  EXPECT_EQ(projectRoots(), QStringList{Paths::canonical(repo)}) << "the plain folder is no project";
}

TEST_F(StoreCardsTest, ASupervisedConfigurationWaitsForItsPreflightAndACancelledChooserDoesNothing) {
  const QString api = folder("api");
  auto store = makeStore();
  restore(*store);
  const AmbrelConfig supervised = AmbrelConfig::standard();
  pickedFolders.append(api);
  store->births().newSession(supervised);
  EXPECT_TRUE(store->registry().sessions().isEmpty());
  EXPECT_EQ(store->births().pendingPreflight(), (TendrelPreflightRequest{api, supervised}));

  // A cancelled chooser: nothing changes, nothing is written.
  store->births().newSession(AmbrelConfig::off());
  store->births().newShell();
  EXPECT_TRUE(store->registry().sessions().isEmpty());
  EXPECT_EQ(store->focus().activeTerminal(), std::nullopt);
  EXPECT_EQ(prompts.size(), 3);
}

}  // namespace

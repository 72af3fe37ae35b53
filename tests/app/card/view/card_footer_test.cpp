// The footer's rows over real stores in the temporary HOME: badges (vault, worktree, group,
// conflict), the state group, the time row and the usage text.
#include <QDir>
#include <QProcess>
#include <QTest>
#include <cmath>
#include <gtest/gtest.h>
#include <limits>

#include "card/cockpit_session.h"
#include "card/view/card_badges.h"
#include "card/view/card_footer_label.h"
#include "card/view/card_footer_state.h"
#include "card/view/card_time_row.h"
#include "card/view/cockpit_card_footer.h"
#include "card/view/cockpit_card_view.h"
#include "card_view_fixture.h"
#include "groups/conflict_detector.h"
#include "groups/work_group_store.h"
#include "kit/theme.h"
#include "support/test_env.h"
#include "vault/env_vault_store.h"
#include "worktrees/repo_identity.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_ledger.h"
#include "cockpit/card_view_parts.h"
#include "cockpit/card_births.h"
#include "cockpit/card_registry.h"

namespace {

EnvVault globalVault(const QString& id, const QString& name, const QList<std::pair<QString, QString>>& vars) {
  EnvVault vault;
  vault.id = id;
  vault.name = name;
  vault.isGlobal = true;
  for (const auto& [key, value] : vars) {
    EnvVar var;
    var.key = key;
    var.value = value;
    vault.vars << var;
  }
  return vault;
}

bool git(const QString& folder, const QStringList& args) {
  QProcess process;
  process.setWorkingDirectory(folder);
  process.start(QStringLiteral("git"), QStringList{"-c", "user.name=t", "-c", "user.email=t@t"} + args);
  return process.waitForFinished(30000) && process.exitCode() == 0;
}

const CardBadge* badgeOf(const QList<CardBadge>& badges, CardBadge::Kind kind) {
  for (const CardBadge& badge : badges)
    if (badge.kind == kind) return &badge;
  return nullptr;
}

}  // namespace

TEST(CardFooterState, TheTimeRowNeedsAMinuteOfWork) {
  const QColor tertiary(1, 2, 3);
  LiveTotals totals;
  totals.working = 59;
  totals.idle = 7200;
  EXPECT_FALSE(CardFooterState::timeRow(totals, tertiary).has_value());
  totals.working = std::numeric_limits<double>::quiet_NaN();
  EXPECT_FALSE(CardFooterState::timeRow(totals, tertiary).has_value());
  EXPECT_FALSE(CardFooterState::timeRow(std::nullopt, tertiary).has_value());

  totals = {};
  totals.working = 60;
  totals.awaitingHuman = 30;
  totals.current = ReportBand::working;
  auto row = CardFooterState::timeRow(totals, tertiary);
  ASSERT_TRUE(row);
  ASSERT_EQ(row->size(), 3) << "working, dot, total; no waiting part under a minute";
  EXPECT_EQ(row->at(0).color, QColor(Theme::Colors::allow()));
  EXPECT_EQ(row->at(2).color, tertiary);

  totals.awaitingHuman = 120;
  totals.current = ReportBand::awaitingHuman;
  row = CardFooterState::timeRow(totals, tertiary);
  ASSERT_EQ(row->size(), 5);
  EXPECT_EQ(row->at(0).color, tertiary);
  EXPECT_EQ(row->at(1).text, QStringLiteral("\u00B7"));
  EXPECT_EQ(row->at(2).color, QColor(Theme::Colors::cancel()));
}

TEST(CardFooterState, UsageTextTakesMebibytesAndPerCent) {
  EXPECT_EQ(CardFooterState::formatDoubles(QStringLiteral("%.1f|%.0f%%|%f"), {1.0, 50.0, 0.5}),
            QStringLiteral("1.0|50%|0.500000"));
  EXPECT_EQ(CardFooterState::usageText({1048576, 0.5}), QStringLiteral("1 MiB / 50%"));
  EXPECT_EQ(CardFooterState::usageText({std::numeric_limits<quint64>::max(), std::numeric_limits<double>::infinity()}),
            QStringLiteral("17592186044416 MiB / –%"));
  EXPECT_EQ(CardFooterState::usageText({0, std::numeric_limits<double>::quiet_NaN()}), QStringLiteral("0 MiB / –%"));
}

TEST(CardFooterState, VaultNamesSortByNormalFormThenCodePoint) {
  const QString composed = QString::fromUtf8("\xC3\xA9");    // é
  const QString decomposed = QString::fromUtf8("e\xCC\x81");  // e + combining acute
  const QString astral = QString::fromUtf8("\xF0\x9F\x94\x91");  // above U+FFFF
  const QString privateUse = QString(QChar(0xE000));
  const QStringList sorted = CardBadges::sortedNames({astral, privateUse, QStringLiteral("b"), decomposed, QStringLiteral("Z")});
  EXPECT_EQ(sorted, (QStringList{QStringLiteral("Z"), QStringLiteral("b"), decomposed, privateUse, astral}));
  // Decomposed, "e" and its accent would sort before "f"; composed, U+00E9 sorts after it.
  EXPECT_EQ(CardBadges::sortedNames({decomposed, QStringLiteral("f")}), (QStringList{QStringLiteral("f"), decomposed}));
  EXPECT_EQ(CardBadges::sortedNames({composed, decomposed}), (QStringList{composed, decomposed})) << "equal forms keep their order";
}

class CardFooterTest : public CardViewFixture {
 protected:
  void TearDown() override {
    stores().vaults.setVaults({});
    ConflictDetector::shared().setState({}, 0, 0, 0, {});
    for (const WorkGroup& group : QList<WorkGroup>(stores().groups.groups())) stores().groups.remove(group.id);
    CardViewFixture::TearDown();
  }
};

TEST_F(CardFooterTest, BadgesFollowVaultsWorktreesGroupsAndConflicts) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, QStringLiteral("plain"));
  ASSERT_TRUE(shell);
  CockpitCardView card(shell, CardViewParts::of(*store));
  card.show();
  card.flush();
  EXPECT_EQ(card.footer()->badges().size(), 1);
  EXPECT_EQ(card.footer()->badges().first().symbol, QStringLiteral("terminal"));

  store->userStores().vaults.setVaults({globalVault("zeta", "Zeta", {{"A", "1"}, {"B", "2"}, {"1BAD", "x"}}),
                                     globalVault("alpha", "Alpha", {{"A", "0"}, {"C", "3"}})});
  card.flush();
  const CardBadge* vault = badgeOf(card.footer()->badges(), CardBadge::Kind::vault);
  ASSERT_TRUE(vault);
  EXPECT_EQ(vault->symbol, QStringLiteral("key.fill"));
  EXPECT_EQ(vault->text, QStringLiteral("3")) << "variables, not vaults";
  EXPECT_EQ(vault->help, QStringLiteral("Alpha, Zeta\n1 variables refused\n1 variables overridden"));

  // A worktree made outside the app shows its folder name; one in the ledger its branch.
  const QString repo = folder(QStringLiteral("repo"));
  ASSERT_TRUE(git(repo, {"init", "-q", "-b", "main"}) && git(repo, {"commit", "-q", "--allow-empty", "-m", "one"}));
  const QString outside = testenv::home() + QStringLiteral("/w/outside-tree");
  const QString inLedger = testenv::home() + QStringLiteral("/w/ledger-tree");
  ASSERT_TRUE(git(repo, {"worktree", "add", "-q", "-b", "outside", outside}));
  ASSERT_TRUE(git(repo, {"worktree", "add", "-q", "-b", "feature/x", inLedger}));
  WorktreeLedger::shared().record(inLedger, QStringLiteral("main"), QStringLiteral("feature/x"));
  CockpitSession* outsideCard = store->births().openCardIn(outside, CockpitPrefs::Program::shell);
  CockpitSession* ledgerCard = store->births().openCardIn(inLedger, CockpitPrefs::Program::shell);
  CockpitCardView outsideView(outsideCard, CardViewParts::of(*store));
  CockpitCardView ledgerView(ledgerCard, CardViewParts::of(*store));
  RepoIdentity::shared().isWorktree(outside);
  RepoIdentity::shared().isWorktree(inLedger);
  ASSERT_TRUE(eventually([&] {
    outsideView.flush();
    ledgerView.flush();
    return badgeOf(outsideView.footer()->badges(), CardBadge::Kind::worktree) &&
           badgeOf(ledgerView.footer()->badges(), CardBadge::Kind::worktree);
  }));
  EXPECT_TRUE(badgeOf(outsideView.footer()->badges(), CardBadge::Kind::worktree)->help.contains(QStringLiteral("outside-tree")));
  EXPECT_TRUE(badgeOf(ledgerView.footer()->badges(), CardBadge::Kind::worktree)->help.startsWith(QStringLiteral("Worktree of branch feature/x at ")));

  // An agent in a group and a conflict: the group's name and colour, the file and its full path.
  CockpitSession* agent = openAgent(*store, QStringLiteral("teamed"));
  ASSERT_TRUE(agent);
  CockpitCardView agentView(agent, CardViewParts::of(*store));
  const LiveSession live = liveFor(*agent, QStringLiteral("teamed"));
  CockpitStoreProbe::setResolved(*store, {{agent->id(), live}});
  const WorkGroup group = store->userStores().groups.create(QStringLiteral("Team <b>"), {live});
  store->userStores().groups.setColor(QStringLiteral("FF8800"), group.id);
  FileConflict conflict;
  conflict.path = QStringLiteral("/repo/src/app.c");
  conflict.participants = {{live.sessionId, FileConflict::Evidence::transcript}, {"other", FileConflict::Evidence::transcript}};
  ConflictDetector::shared().setState({conflict}, 1, 1, 0, {});
  Q_EMIT ConflictDetector::shared().refreshed();
  agentView.flush();
  const CardBadge* team = badgeOf(agentView.footer()->badges(), CardBadge::Kind::group);
  ASSERT_TRUE(team);
  EXPECT_EQ(team->text, QStringLiteral("Team <b>"));
  EXPECT_EQ(team->color, QColor(0xFF, 0x88, 0x00));
  const CardBadge* clash = badgeOf(agentView.footer()->badges(), CardBadge::Kind::conflict);
  ASSERT_TRUE(clash);
  EXPECT_EQ(clash->text, QStringLiteral("conflict: app.c"));
  EXPECT_EQ(clash->help, QStringLiteral("/repo/src/app.c"));
  EXPECT_FALSE(badgeOf(card.footer()->badges(), CardBadge::Kind::group)) << "a shell never shows a group";
}

TEST_F(CardFooterTest, TheStateGroupFollowsRegistrationExitAndDeniedFolders) {
  auto store = makeStore();
  CockpitSession* agent = openAgent(*store, QStringLiteral("waiting"));
  ASSERT_TRUE(agent);
  CockpitCardView card(agent, CardViewParts::of(*store));
  card.show();
  card.flush();
  CockpitCardFooter& footer = *card.footer();
  EXPECT_EQ(footer.stateLabel()->symbol(), QStringLiteral("hourglass"));
  EXPECT_EQ(footer.badges().first().symbol, QStringLiteral("sparkle"));

  const QString socket = testenv::home() + QStringLiteral("/w/agent.sock");
  testenv::writeFile(socket, QByteArray());
  CockpitStoreProbe::setResolved(*store, {{agent->id(), liveFor(*agent, QStringLiteral("waiting"), socket)}});
  card.flush();
  EXPECT_EQ(footer.stateLabel()->symbol(), QStringLiteral("antenna.radiowaves.left.and.right"));
  QFile::remove(socket);
  CockpitStoreProbe::setResolved(*store, {{agent->id(), liveFor(*agent, QStringLiteral("waiting"), socket)}});
  card.flush();
  EXPECT_EQ(footer.stateLabel()->symbol(), QStringLiteral("hourglass")) << "no socket file: still waiting";

  agent->setBlockedReason(QStringLiteral("<b>no</b>\naccess"));
  agent->setState(CockpitSession::State::exited(1));
  card.flush();
  EXPECT_EQ(footer.stateLabel()->text(), QStringLiteral("Folder access denied"));
  EXPECT_EQ(footer.stateLabel()->help(), QStringLiteral("<b>no</b>\naccess"));
  EXPECT_FALSE(footer.stateLabel()->toolTip().contains(QStringLiteral("<b>"))) << "the tooltip shows markup literally";
  EXPECT_FALSE(footer.settingsButton()->isHidden());
  EXPECT_FALSE(footer.runAgainButton()->isHidden());
  EXPECT_TRUE(footer.runAgainButton()->isEnabled());
  EXPECT_EQ(footer.runAgainButton()->help(), QStringLiteral("Start this card again with the same settings"));

  agent->setBlockedReason(std::nullopt);
  agent->setState(CockpitSession::State::exited(0));
  card.flush();
  EXPECT_EQ(footer.stateLabel()->text(), QStringLiteral("Exited (code 0)"));
  EXPECT_TRUE(footer.runAgainButton()->isHidden()) << "an agent that exited offers no run again";
  EXPECT_TRUE(footer.settingsButton()->isHidden());
}

TEST_F(CardFooterTest, RunAgainReplacesAnExitedShellInPlaceWithANewProcess) {
  auto store = makeStore();
  CockpitSession* before = openShell(*store, QStringLiteral("before"));
  CockpitSession* shell = openShell(*store, QStringLiteral("again"));
  CockpitSession* after = openShell(*store, QStringLiteral("after"));
  ASSERT_TRUE(before && shell && after);
  ASSERT_TRUE(testenv::waitUntil([&] { return shell->terminal() && shell->terminal()->processId() > 0; },
                                 std::chrono::seconds(30)));
  const qint64 oldPid = shell->terminal()->processId();
  const QUuid oldId = shell->id();
  const QList<CockpitSession*> order = store->registry().sessions();
  const qsizetype position = order.indexOf(shell);
  auto card = std::make_unique<CockpitCardView>(shell, CardViewParts::of(*store));
  card->show();
  shell->terminal()->send("exit 3\r");
  ASSERT_TRUE(testenv::waitUntil([&] { return shell->state() == CockpitSession::State::exited(3); },
                                 std::chrono::seconds(30)));
  card->flush();
  CardFooterLabel* runAgain = card->footer()->runAgainButton();
  ASSERT_FALSE(runAgain->isHidden());
  ASSERT_TRUE(runAgain->isEnabled());
  QTest::mouseClick(runAgain, Qt::LeftButton, {}, runAgain->rect().center());

  ASSERT_TRUE(testenv::waitUntil([&] {
    return store->registry().sessions().size() == 3 && store->registry().sessions().at(position)->id() != oldId;
  }, std::chrono::seconds(30)));
  CockpitSession* fresh = store->registry().sessions().at(position);
  QList<CockpitSession*> expected = order;
  expected[position] = fresh;
  EXPECT_EQ(store->registry().sessions(), expected) << "the other cards keep their places";
  EXPECT_EQ(fresh->requestedName(), QStringLiteral("again"));
  EXPECT_TRUE(fresh->program().isShell());
  ASSERT_TRUE(testenv::waitUntil([&] {
    return fresh->terminal() && fresh->terminal()->processId() > 0 && fresh->state() == CockpitSession::State::running();
  }, std::chrono::seconds(30)));
  EXPECT_NE(fresh->terminal()->processId(), oldPid);
  EXPECT_FALSE(store->registry().card(oldId));
}

TEST_F(CardFooterTest, OddSamplesAndLongTextsKeepTheCardInItsCell) {
  auto store = makeStore();
  CockpitSession* shell = openShell(*store, QStringLiteral("odd"));
  ASSERT_TRUE(shell);
  CockpitCardView card(shell, CardViewParts::of(*store));
  card.setProposedSize(400, 260);
  card.resize(412, 272);
  card.show();
  CockpitStoreProbe::setSamples(*store, {{shell->id(), ProcessSample{std::numeric_limits<quint64>::max(),
                                                                     std::numeric_limits<double>::quiet_NaN()}}});
  CockpitStoreProbe::setTitles(*store, {{shell->id(), QString(2000, u'W') + QStringLiteral("\n\u202Eevil<i>x</i>")}});
  card.flush();
  QCoreApplication::processEvents();
  EXPECT_LE(card.minimumSizeHint().width(), 412);
  EXPECT_FALSE(card.shownName().contains(u'\n'));
  EXPECT_FALSE(card.shownName().contains(QChar(0x202E)));
  EXPECT_TRUE(card.shownName().endsWith(QStringLiteral("evil<i>x</i>")));
  EXPECT_EQ(card.size(), QSize(412, 272));
}

TEST_F(CardFooterTest, AFolderOfSeveralTeamsOrProjectsSaysWhichInsteadOfApplyingVaults) {
  const QString cwd = folder(QStringLiteral("shared"));
  AppWorkspace workspace;
  workspace.id = QStringLiteral("W1");
  workspace.name = QStringLiteral("Work");
  for (const auto& [id, name] : {std::pair{"P1", "Beta"}, std::pair{"P2", "Alpha"}}) {
    WorkspaceProject project;
    project.id = QString::fromLatin1(id);
    project.name = QString::fromLatin1(name);
    project.repoRoot = cwd;
    project.isFolderOnly = true;
    workspace.projects << project;
  }
  auto store = makeStore();
  store->userStores().workspaces.setWorkspaces({workspace});
  CockpitSession* shell = store->births().openCardIn(cwd, CockpitPrefs::Program::shell);
  ASSERT_TRUE(shell);
  CockpitCardView card(shell, CardViewParts::of(*store));
  card.flush();
  const CardBadge* project = badgeOf(card.footer()->badges(), CardBadge::Kind::vault);
  ASSERT_TRUE(project);
  EXPECT_EQ(project->symbol, QStringLiteral("questionmark.key.filled"));
  EXPECT_EQ(project->text, QStringLiteral("project?"));
  EXPECT_EQ(project->help, QStringLiteral("This folder matches several projects (Beta, Alpha); their vaults were not applied"));

  // Two teams listing the folder as well: the team question comes first.
  WorkGroup first;
  first.id = QStringLiteral("red-team");
  first.name = QStringLiteral("Red");
  first.workspaces = {cwd};
  WorkGroup second = first;
  second.id = QStringLiteral("blue-team");
  second.name = QStringLiteral("Blue");
  store->userStores().groups.setGroups({first, second});
  card.flush();
  const CardBadge* team = badgeOf(card.footer()->badges(), CardBadge::Kind::vault);
  ASSERT_TRUE(team);
  EXPECT_EQ(team->text, QStringLiteral("team?"));
  EXPECT_EQ(team->help, QStringLiteral("This folder belongs to several teams (red-team, blue-team); their vaults were not applied"));

  // One team only: no team question; the projects' one is back.
  store->userStores().groups.setGroups({first});
  card.flush();
  const CardBadge* after = badgeOf(card.footer()->badges(), CardBadge::Kind::vault);
  ASSERT_TRUE(after);
  EXPECT_EQ(after->text, QStringLiteral("project?"));
  store->userStores().workspaces.setWorkspaces({});
}

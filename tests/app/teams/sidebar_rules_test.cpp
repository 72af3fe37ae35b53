#include <QSettings>
#include <QSignalSpy>
#include <algorithm>
#include <cmath>
#include <gtest/gtest.h>

#include "app/groups/group_test_support.h"
#include "card/cockpit_session.h"
#include "teams/group_colour.h"
#include "teams/session_state.h"
#include "teams/sidebar_cards.h"
#include "teams/sidebar_width.h"
#include "teams/team_vaults.h"
#include "teams/teams_sidebar_lines.h"
#include "teams/teams_sidebar_actions.h"
#include "groups/work_group_store.h"
#include "support/card_fixture.h"

namespace {

using grouptest::live;

TEST(TeamNameRuleTest, TheStoreKeepsNamesOnOneLine) {
  WorkGroupStore store(grouptest::freshRoot(QStringLiteral("names")));
  struct Case {
    QString typed;
    QString kept;
  };
  for (const Case& c : {Case{QStringLiteral("  Vega\t"), QStringLiteral("Vega")}, Case{QStringLiteral("Vega\n"), QStringLiteral("Vega")},
                        Case{QStringLiteral("a\u0007b"), QStringLiteral("a b")}, Case{QStringLiteral("a\u2028b"), QStringLiteral("a b")},
                        Case{QStringLiteral("a\u0085b"), QStringLiteral("a b")}}) {
    const WorkGroup made = store.create(c.typed, {});
    EXPECT_EQ(made.name, c.kept) << c.typed.toStdString();
    EXPECT_EQ(store.groupWithId(made.id)->name, c.kept) << c.typed.toStdString();
    store.rename(made.id, QStringLiteral("x\r\ny"));
    EXPECT_EQ(store.groupWithId(made.id)->name, QStringLiteral("x  y"));
  }
  const qsizetype before = store.groups().size();
  for (const QString& blank : {QString(), QStringLiteral("   "), QStringLiteral("\n"), QStringLiteral("\u0001\t")}) {
    QSignalSpy saves(&store, &WorkGroupStore::saved);
    EXPECT_TRUE(store.create(blank, {}).id.isEmpty()) << blank.toStdString();
    const QString id = store.groups().first().id;
    store.rename(id, blank);
    EXPECT_EQ(store.groupWithId(id)->name, QStringLiteral("x  y")) << "a blank rename keeps the old name";
    EXPECT_EQ(saves.count(), 0) << blank.toStdString();
  }
  EXPECT_EQ(store.groups().size(), before);
}

TEST(GroupColourTest, SixDigitsOrTheLastSixOfEightElseNoColour) {
  struct Case {
    const char* text;
    std::optional<QColor> colour;
  };
  const QColor plum = QColor::fromRgb(0xC4, 0x6F, 0xB8);
  for (const Case& c : {Case{"C46FB8", plum}, Case{"c46fb8", plum}, Case{"FFC46FB8", plum}, Case{"00C46FB8", plum},
                        Case{"#C46FB8", std::nullopt}, Case{"", std::nullopt}, Case{"zz", std::nullopt},
                        Case{"#", std::nullopt}, Case{"1C46FB8FF", std::nullopt}, Case{"C46FB8 ", std::nullopt}})
    EXPECT_EQ(GroupColour::of(QString::fromLatin1(c.text)), c.colour) << c.text;
  EXPECT_EQ(GroupColour::of(std::optional<QString>()), std::nullopt);
}

TEST(SessionStateTest, WaitingBeatsWorkingAndAnUnknownSessionIsIdle) {
  auto session = [](std::optional<LiveSession::Status> status, std::optional<LiveSession::Tempo> tempo) {
    LiveSession s = live(QStringLiteral("s"), QStringLiteral("/w"));
    s.status = status;
    s.tempo = tempo;
    return QList<LiveSession>{s};
  };
  using S = LiveSession::Status;
  using T = LiveSession::Tempo;
  struct Case {
    const char* what;
    std::optional<QString> id;
    bool inativo;
    QList<LiveSession> live;
    EstadoDaSessao estado;
  };
  const QString s = QStringLiteral("s");
  for (const Case& c : {Case{"closed first", s, true, session(S::waiting, T::active), EstadoDaSessao::closed},
                        Case{"waiting beats an active tempo", s, false, session(S::waiting, T::active), EstadoDaSessao::waiting},
                        Case{"busy while blocked works", s, false, session(S::busy, T::blocked), EstadoDaSessao::working},
                        Case{"an active tempo works", s, false, session(S::idle, T::active), EstadoDaSessao::working},
                        Case{"idle", s, false, session(S::idle, T::idle), EstadoDaSessao::idle},
                        Case{"neither status nor tempo", s, false, session(std::nullopt, std::nullopt), EstadoDaSessao::idle},
                        Case{"no live session of that id", QStringLiteral("t"), false, session(S::busy, T::active), EstadoDaSessao::idle},
                        Case{"no session id", std::nullopt, false, session(S::busy, T::active), EstadoDaSessao::idle}})
    EXPECT_EQ(SessionState::estado(c.id, c.inativo, c.live), c.estado) << c.what;
}

TEST(SidebarWidthTest, WholePointsWithinBoundsAndABadStoredValueReadsAsTheDefault) {
  struct Case {
    double width;
    int shown;
  };
  for (const Case& c : {Case{210 + 37.4, 247}, Case{210 + 12.5, 223}, Case{10, 190}, Case{9000, 460}, Case{459.5, 460},
                        Case{190.49, 190}, Case{NAN, 210}, Case{-INFINITY, 210}})
    EXPECT_EQ(SidebarWidth::shown(c.width), c.shown) << c.width;
  QSettings settings(testenv::home() + QStringLiteral("/width.ini"), QSettings::IniFormat);
  for (const char* stored : {"nan", "inf", "-3", "0", "wide"}) {
    settings.setValue(SidebarWidth::kKey, QString::fromLatin1(stored));
    EXPECT_EQ(SidebarWidth::stored(settings), 210) << stored;
  }
  settings.setValue(SidebarWidth::kKey, 999);
  EXPECT_EQ(SidebarWidth::shown(SidebarWidth::stored(settings)), 460) << "shown clamped, stored as is";
}

TEST(GroupFilterClickTest, HeadersToggleBackToAll) {
  const GroupFilter a = GroupFilter::group(QStringLiteral("a"));
  EXPECT_EQ(TeamsSidebarActions::afterGroupClick(GroupFilter::all(), "a"), a);
  EXPECT_EQ(TeamsSidebarActions::afterGroupClick(a, "a"), GroupFilter::all());
  EXPECT_EQ(TeamsSidebarActions::afterGroupClick(a, "b"), GroupFilter::group(QStringLiteral("b")));
  EXPECT_EQ(TeamsSidebarActions::afterGroupClick(GroupFilter::ungrouped(), "a"), a);
  EXPECT_EQ(TeamsSidebarActions::afterUngroupedClick(a), GroupFilter::ungrouped());
  EXPECT_EQ(TeamsSidebarActions::afterUngroupedClick(GroupFilter::ungrouped()), GroupFilter::all());
}

TEST(TeamVaultsTest, AGatewayVaultSwitchedOnDisplacesTheOtherAndOffRemovesEveryCopy) {
  auto vault = [](const char* id, std::optional<VaultKind> kind, bool global = false) {
    EnvVault v;
    v.id = QString::fromLatin1(id);
    v.name = v.id.toUpper();
    v.kind = kind;
    v.isGlobal = global;
    return v;
  };
  const QList<EnvVault> vaults{vault("keys", VaultKind::generic), vault("router", VaultKind::openRouter),
                               vault("bedrock", VaultKind::bedrock), vault("all", std::nullopt, true)};
  EXPECT_EQ(TeamVaults::candidates(vaults).size(), 3) << "global vaults are not offered";
  WorkGroup team;
  team.vaultIds = QStringList{QStringLiteral("keys"), QStringLiteral("router")};
  const TeamVaults::Toggled on = TeamVaults::toggled(team, vaults[2], true, vaults);
  EXPECT_EQ(on.vaultIds, (QStringList{QStringLiteral("keys"), QStringLiteral("bedrock")}));
  EXPECT_EQ(on.switchedOff, QStringLiteral("ROUTER"));
  const TeamVaults::Toggled generic = TeamVaults::toggled(team, vaults[0], true, vaults);
  EXPECT_FALSE(generic.switchedOff) << "a generic vault displaces nothing";
  team.vaultIds = QStringList{QStringLiteral("keys"), QStringLiteral("router"), QStringLiteral("keys")};
  EXPECT_EQ(TeamVaults::toggled(team, vaults[0], false, vaults).vaultIds, QStringList{QStringLiteral("router")});

  WorkGroupStore store(grouptest::freshRoot(QStringLiteral("vaults")));
  const WorkGroup made = store.create(QStringLiteral("t"), {});
  TeamsSidebarActions::toggleVault(store, *store.groupWithId(made.id), vaults[1], true, vaults);
  TeamsSidebarActions::toggleVault(store, *store.groupWithId(made.id), vaults[1], false, vaults);
  EXPECT_FALSE(store.groupWithId(made.id)->vaultIds) << "on and off again leaves no list";
}

// Cards of a temporary HOME, paired by hand, against a real group store.
class SidebarCardsTest : public CardFixture {
 protected:
  std::unique_ptr<CockpitSession> card(const QString& name, std::optional<QString> resumeSessionId = std::nullopt,
                                       bool shell = false, std::optional<QUuid> parent = std::nullopt,
                                       const QString& cwd = {}) {
    CockpitSession::Creation creation;
    creation.cwd = cwd;
    creation.name = name;
    creation.resumeSessionId = std::move(resumeSessionId);
    if (shell) creation.program = CockpitProgram::shell();
    creation.parentSessionId = parent;
    return makeCard(creation);
  }
};

// A card stands for its paired live session, else for the one it resumes: a member asleep after a
// relaunch is its team's card, not also an ungrouped one; a card paired to another session is
// judged by that one.
TEST_F(SidebarCardsTest, UngroupedIsJudgedByTheLiveSessionElseTheResumedOne) {
  WorkGroupStore groups(grouptest::freshRoot(QStringLiteral("ungrouped")));
  groups.create(QStringLiteral("team"), {live(QStringLiteral("member"), folder_), live(QStringLiteral("sleeper"), folder_)});
  auto inTeam = card(QStringLiteral("in"));
  auto outside = card(QStringLiteral("out"));
  auto asleepMember = card(QStringLiteral("asleep"), QStringLiteral("sleeper"));
  auto movedOn = card(QStringLiteral("moved-on"), QStringLiteral("sleeper"));
  QHash<QUuid, LiveSession> resolved{{inTeam->id(), live(QStringLiteral("member"), folder_)},
                                     {outside->id(), live(QStringLiteral("other"), folder_)},
                                     {movedOn->id(), live(QStringLiteral("fresh"), folder_)}};
  const QList<CockpitSession*> cards{inTeam.get(), outside.get(), asleepMember.get(), movedOn.get()};
  EXPECT_EQ(SidebarCards::semGrupo(cards, resolved, groups), (QList<CockpitSession*>{outside.get(), movedOn.get()}));
  EXPECT_EQ(SidebarCards::memberCard(QStringLiteral("member"), cards, resolved), inTeam.get());
  EXPECT_EQ(SidebarCards::memberCard(QStringLiteral("sleeper"), cards, resolved), asleepMember.get());
  resolved.remove(inTeam->id());  // its agent ended
  EXPECT_EQ(SidebarCards::semGrupo(cards, resolved, groups).size(), 3);
  EXPECT_TRUE(SidebarCards::semGrupo({}, resolved, groups).isEmpty());
}

TEST_F(SidebarCardsTest, FavouritesMatchTopLevelCardsAsTheNavigatorDoes) {
  const QString linked = folder_ + QStringLiteral("-link");
  ASSERT_TRUE(QFile::link(folder_, linked));
  auto agent = card(QStringLiteral("a"), QStringLiteral("fav"));
  auto shell = card(QStringLiteral("sh"), std::nullopt, true, std::nullopt, linked);
  auto drawer = card(QStringLiteral("d"), std::nullopt, true, agent->id());
  const QList<CockpitSession*> all{drawer.get(), agent.get(), shell.get()};
  const QList<CockpitSession*> cards = SidebarCards::topLevel(all);
  EXPECT_EQ(cards, (QList<CockpitSession*>{agent.get(), shell.get()}));
  const FavoriteInfo byResume{QStringLiteral("fav"), QStringLiteral("F"), folder_, {}, std::nullopt};
  EXPECT_EQ(SidebarCards::favoriteCard(byResume, cards, {}), agent.get()) << "resume id, no live session yet";
  const FavoriteInfo shellFavorite{QStringLiteral("k"), QStringLiteral("S"), folder_, {}, QStringLiteral("shell")};
  EXPECT_EQ(SidebarCards::favoriteCard(shellFavorite, cards, {}), shell.get()) << "folders compared with links resolved";
  EXPECT_EQ(SidebarCards::favoriteCard(shellFavorite, {drawer.get()}, {}), nullptr) << "a drawer shell is no open favourite";
  const FavoriteInfo elsewhere{QStringLiteral("k2"), QStringLiteral("S"), testenv::home(), {}, QStringLiteral("shell")};
  EXPECT_EQ(SidebarCards::favoriteCard(elsewhere, cards, {}), nullptr);
}

// The program icon a line gets: a shell card is the shell wherever it runs (no worktree question
// is asked for it), an agent is in a worktree when its live folder is a linked worktree, an agent
// with no folder is the plain agent without a question either, a member with no card has no
// program; a favourite is the shell or the agent in its own folder.
TEST_F(SidebarCardsTest, TheProgramIconTellsTheShellTheAgentAndTheAgentInAWorktree) {
  const QString tree = folder_ + QStringLiteral("/tree");
  WorkGroupStore groups(grouptest::freshRoot(QStringLiteral("programs")));
  groups.create(QStringLiteral("team"), {live(QStringLiteral("gone"), tree)});
  auto shellInTree = card(QStringLiteral("shell"), std::nullopt, true);
  auto agentInTree = card(QStringLiteral("tree agent"));
  auto agentPlain = card(QStringLiteral("plain agent"));
  auto agentNowhere = card(QStringLiteral("agent nowhere"));
  const QHash<QUuid, QString> liveFolders{{shellInTree->id(), tree}, {agentInTree->id(), tree},
                                          {agentPlain->id(), folder_}, {agentNowhere->id(), QString()}};
  const QList<CockpitSession*> cards{shellInTree.get(), agentInTree.get(), agentPlain.get(), agentNowhere.get()};
  const QList<FavoriteInfo> favorites{{QStringLiteral("fav-shell"), QStringLiteral("S"), tree, {}, QStringLiteral("shell")},
                                      {QStringLiteral("fav-agent"), QStringLiteral("A"), tree, {}, std::nullopt}};
  QStringList asked;
  const QHash<QUuid, LiveSession> resolved;
  const QList<LiveSession> none;
  const QList<TeamsLine> lines = TeamsSidebarLines::build(
      {.groups = groups,
       .cards = cards,
       .resolved = resolved,
       .live = none,
       .favorites = favorites,
       .filter = GroupFilter::all(),
       .focused = std::nullopt,
       .favoritesOpen = true,
       .canResume = {},
       .isWorktree = [&](const QString& folder) {
         asked.append(folder);
         return folder == tree;
       },
       .displayName = {},
       .liveCwd = [&](const CockpitSession& c) { return liveFolders.value(c.id()); },
       .cardKey = {}});
  const auto programOf = [&](const QString& key) {
    for (const TeamsLine& line : lines)
      if (line.key == key) return std::optional(line.program);
    return std::optional<TeamsLine::Program>();
  };
  using P = TeamsLine::Program;
  EXPECT_EQ(programOf(TeamsSidebarLines::cardKey(shellInTree->id())), P::shell);
  EXPECT_EQ(programOf(TeamsSidebarLines::cardKey(agentInTree->id())), P::worktreeAgent);
  EXPECT_EQ(programOf(TeamsSidebarLines::cardKey(agentPlain->id())), P::agent);
  EXPECT_EQ(programOf(TeamsSidebarLines::cardKey(agentNowhere->id())), P::agent);
  EXPECT_EQ(programOf(QStringLiteral("member:") + groups.groups().first().id + QStringLiteral(":gone")), P::none);
  EXPECT_EQ(programOf(QStringLiteral("fav:fav-shell")), P::shell);
  EXPECT_EQ(programOf(QStringLiteral("fav:fav-agent")), P::worktreeAgent);
  std::sort(asked.begin(), asked.end());
  EXPECT_EQ(asked, (QStringList{folder_, tree, tree})) << "asked for the agents with a folder only";
}

}  // namespace

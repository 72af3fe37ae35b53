#include <QSignalSpy>
#include <QUuid>
#include <gtest/gtest.h>

#include "app/groups/group_test_support.h"
#include "card/cockpit_session.h"
#include "teams/sidebar_cards.h"
#include "teams/team_drops.h"
#include "groups/work_group_store.h"
#include "support/card_fixture.h"

namespace {

using grouptest::live;

// Two cards in a temporary HOME, the first paired with a live agent session, the second not,
// and a store with two teams.
class TeamDropsTest : public CardFixture {
 protected:
  void SetUp() override {
    CardFixture::SetUp();
    store_ = std::make_unique<WorkGroupStore>(grouptest::freshRoot(QStringLiteral("drops")));
    alpha_ = store_->create(QStringLiteral("alpha"), {live(QStringLiteral("s-a"), folder_)}).id;
    beta_ = store_->create(QStringLiteral("beta"), {live(QStringLiteral("s-b"), folder_)}).id;
    paired_ = makeCard(named(QStringLiteral("one")));
    loose_ = makeCard(named(QStringLiteral("two")));
    cards_ = {paired_.get(), loose_.get()};
    resolved_.insert(paired_->id(), live(QStringLiteral("s-live"), folder_, QStringLiteral("one")));
  }
  static CockpitSession::Creation named(const QString& name) {
    CockpitSession::Creation creation;
    creation.name = name;
    return creation;
  }
  TeamDrops::Outcome drop(const QStringList& texts, const std::optional<QString>& group) {
    return TeamDrops::mover(*store_, {SidebarCards::ids(cards_), resolved_}, texts, group, false);
  }
  static QString upper(const QUuid& id) { return id.toString(QUuid::WithoutBraces).toUpper(); }
  static QString lower(const QUuid& id) { return id.toString(QUuid::WithoutBraces); }

  std::unique_ptr<WorkGroupStore> store_;
  QString alpha_, beta_;
  std::unique_ptr<CockpitSession> paired_, loose_;
  QList<CockpitSession*> cards_;
  QHash<QUuid, LiveSession> resolved_;
};

TEST(TeamDropTextTest, OnlyTheThreeFormsNameACard) {
  const QUuid id = QUuid::createUuid();
  const QString text = id.toString(QUuid::WithoutBraces);
  struct Case {
    QString dropped;
    bool names;
  };
  for (const Case& c : {Case{QStringLiteral("move:") + text.toUpper(), true}, Case{QStringLiteral("move:") + text, true},
                        Case{QStringLiteral("navsess:") + text.toUpper(), true}, Case{text.toUpper(), true},
                        Case{text, true}, Case{id.toString(), false}, Case{text.left(35), false},
                        Case{QStringLiteral("link:") + text, false}, Case{QStringLiteral("MOVE:") + text, false},
                        Case{QStringLiteral("move:") + id.toString(), false}, Case{QStringLiteral("move:") + text + u' ', false},
                        Case{QStringLiteral("navwt:p|/tmp"), false}, Case{QString(), false},
                        Case{QString(1 << 20, u'a'), false}}) {
    const std::optional<QUuid> named = TeamDrops::cardId(c.dropped);
    EXPECT_EQ(named.has_value(), c.names) << c.dropped.left(60).toStdString();
    if (c.names && named) {
      EXPECT_EQ(*named, id) << c.dropped.toStdString();
    }
  }
}

TEST_F(TeamDropsTest, ALiveCardMovesAndEveryOtherTextIsRefused) {
  const QString id = upper(paired_->id());
  struct Case {
    const char* what;
    QString text;
    bool moves;
    bool toast = moves;
  };
  for (const Case& c : {Case{"a card header", QStringLiteral("move:") + id, true},
                        Case{"a navigator row", QStringLiteral("navsess:") + lower(paired_->id()), true},
                        Case{"a sidebar row", lower(paired_->id()), true},
                        Case{"a card without a live session", QStringLiteral("move:") + upper(loose_->id()), false, true},
                        Case{"a card that is not in the cockpit", QStringLiteral("move:") + upper(QUuid::createUuid()), false},
                        Case{"braces", paired_->id().toString(), false}, Case{"35 characters", id.left(35), false},
                        Case{"a link drag", QStringLiteral("link:") + id, false},
                        Case{"another kind's case", QStringLiteral("MOVE:") + id, false}}) {
    store_->move(QStringLiteral("s-live"), folder_, std::nullopt, std::nullopt);  // out of every team first
    QSignalSpy changes(store_.get(), &WorkGroupStore::groupsChanged);
    const TeamDrops::Outcome outcome = drop({c.text}, alpha_);
    EXPECT_EQ(outcome.handled, c.moves) << c.what;
    EXPECT_EQ(outcome.toast.has_value(), c.toast) << c.what;
    EXPECT_EQ(store_->groupWithId(alpha_)->sessionIds.contains(QStringLiteral("s-live")), c.moves) << c.what;
    if (!c.moves) {
      EXPECT_EQ(changes.count(), 0) << c.what;
    }
  }
  drop({QStringLiteral("move:") + id}, alpha_);
  const TeamDrops::Outcome again = drop({QStringLiteral("move:") + id}, alpha_);
  EXPECT_TRUE(again.handled) << "a session already in the team counts as moved";
  EXPECT_EQ(again.toast->text, QStringLiteral("Moved to alpha"));
  EXPECT_EQ(store_->groupWithId(alpha_)->sessionIds.count(QStringLiteral("s-live")), 1);
}

// A shell dropped on a team is refused with a word saying why, as is an agent whose session has
// not registered; the team is left as it was.
TEST_F(TeamDropsTest, AShellOrAnUnregisteredAgentIsRefusedWithAToastSayingWhy) {
  CockpitSession::Creation shellCreation = named(QStringLiteral("sh"));
  shellCreation.program = CockpitProgram::shell();
  auto shell = makeCard(shellCreation);
  cards_.append(shell.get());
  const auto dropWithShells = [&](const QStringList& texts) {
    return TeamDrops::mover(*store_, {SidebarCards::ids(cards_), resolved_, SidebarCards::shellIds(cards_)}, texts, alpha_,
                            false);
  };
  const QStringList before = store_->groupWithId(alpha_)->sessionIds;
  const TeamDrops::Outcome refused = dropWithShells({QStringLiteral("move:") + upper(shell->id())});
  EXPECT_FALSE(refused.handled);
  ASSERT_TRUE(refused.toast);
  EXPECT_EQ(refused.toast->text, QStringLiteral("A terminal cannot join a team: a team holds agent sessions."));
  EXPECT_EQ(refused.toast->style, Toaster::Style::error);
  const TeamDrops::Outcome waiting = dropWithShells({QStringLiteral("navsess:") + lower(loose_->id())});
  ASSERT_TRUE(waiting.toast);
  EXPECT_EQ(waiting.toast->text, QStringLiteral("This agent cannot join a team until its session has registered."));
  EXPECT_EQ(store_->groupWithId(alpha_)->sessionIds, before);
  // With a live agent among the dropped cards the move goes on and says where it went.
  const TeamDrops::Outcome mixed = dropWithShells({upper(shell->id()), upper(paired_->id())});
  EXPECT_TRUE(mixed.handled);
  EXPECT_EQ(mixed.toast->text, QStringLiteral("Moved to alpha"));
  EXPECT_FALSE(dropWithShells({QStringLiteral("plain text")}).toast) << "a text that names no card says nothing";
}

TEST_F(TeamDropsTest, OneToastNamesTheTeamTheLastSessionLeft) {
  auto second = makeCard(named(QStringLiteral("three")));
  cards_.append(second.get());
  resolved_.insert(second->id(), live(QStringLiteral("s-b"), folder_));
  store_->move(QStringLiteral("s-live"), folder_, std::nullopt, alpha_);
  const QString gamma = store_->create(QStringLiteral("gamma"), {}).id;
  const TeamDrops::Outcome outcome = drop({upper(paired_->id()), upper(second->id())}, gamma);
  ASSERT_TRUE(outcome.toast);
  EXPECT_EQ(outcome.toast->text, QStringLiteral("Moved from beta to gamma"));
  EXPECT_EQ(outcome.toast->style, Toaster::Style::success);
  EXPECT_EQ(store_->groupWithId(gamma)->sessionIds, (QStringList{QStringLiteral("s-live"), QStringLiteral("s-b")}));

  // Out of every team: the one left last is named; a session in no team gives "—".
  const TeamDrops::Outcome out = drop({upper(paired_->id())}, std::nullopt);
  EXPECT_EQ(out.toast->text, QStringLiteral("Removed from gamma"));
  EXPECT_EQ(out.toast->style, Toaster::Style::info);
  EXPECT_EQ(drop({upper(paired_->id())}, std::nullopt).toast->text, QStringLiteral("Removed from —"));
  EXPECT_FALSE(store_->group(QStringLiteral("s-live")));

  // A team deleted before the drop lands: the session only leaves its team, whose name the
  // outcome carries for callers that word the move themselves.
  store_->move(QStringLiteral("s-live"), folder_, std::nullopt, alpha_);
  const QString doomed = store_->create(QStringLiteral("doomed"), {}).id;
  store_->remove(doomed);
  const TeamDrops::Outcome late = drop({upper(paired_->id())}, doomed);
  EXPECT_TRUE(late.handled);
  EXPECT_EQ(late.toast->text, QStringLiteral("Removed from alpha"));
  EXPECT_EQ(late.origin, QStringLiteral("alpha"));
  EXPECT_FALSE(store_->group(QStringLiteral("s-live")));
  EXPECT_FALSE(store_->groupWithId(doomed));
}

TEST_F(TeamDropsTest, RemovalByIdNeedsARosterRecord) {
  const TeamDrops::Outcome removed = TeamDrops::mover(*store_, {SidebarCards::ids(cards_), resolved_}, {QStringLiteral("s-a")}, std::nullopt, true);
  EXPECT_TRUE(removed.handled);
  EXPECT_EQ(removed.toast->text, QStringLiteral("Removed from alpha"));
  EXPECT_TRUE(store_->groupWithId(alpha_)->sessionIds.isEmpty());
  QSignalSpy changes(store_.get(), &WorkGroupStore::groupsChanged);
  const TeamDrops::Outcome unknown = TeamDrops::mover(*store_, {SidebarCards::ids(cards_), resolved_}, {QStringLiteral("s-nobody")}, std::nullopt, true);
  EXPECT_FALSE(unknown.handled);
  EXPECT_FALSE(unknown.toast);
  EXPECT_EQ(changes.count(), 0);
}

TEST_F(TeamDropsTest, AFloodOfTextsMovesEachSessionOnce) {
  QStringList texts;
  for (int i = 0; i < 10000; ++i) texts.append(i % 2 ? upper(paired_->id()) : QStringLiteral("junk %1").arg(i));
  texts.append(QString(1 << 20, u'x'));
  QSignalSpy saves(store_.get(), &WorkGroupStore::saved);
  const TeamDrops::Outcome outcome = drop(texts, beta_);
  EXPECT_TRUE(outcome.handled);
  EXPECT_EQ(saves.count(), 1) << "one write of the index for one session";
  EXPECT_EQ(store_->groupWithId(beta_)->sessionIds.count(QStringLiteral("s-live")), 1);
}

}  // namespace

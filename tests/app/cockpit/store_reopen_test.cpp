#include <QFile>

#include "card/cockpit_session.h"
#include "catalog/favorite_info.h"
#include "cockpit/card_lifecycle.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_reopen.h"
#include "cockpit/cockpit_layout_state.h"
#include "groups/work_group_store.h"
#include "store_fixture.h"

namespace {

using ReopenOutcome = CardReopen::Outcome;

class StoreReopenTest : public StoreFixture {
 protected:
  // A team "alpha" that remembers `sessionId` in its roster, run in `cwd`.
  QString teamRemembering(const QString& sessionId, const QString& cwd) {
    LiveSession member;
    member.sessionId = sessionId;
    member.cwd = cwd;
    member.name = QStringLiteral("bob");
    return stores().groups.create(QStringLiteral("alpha"), {member}).id;
  }
  static GroupMemberInfo member(const QString& sessionId, const QString& cwd) {
    return GroupMemberInfo{sessionId, QStringLiteral("bob"), cwd, false, std::nullopt};
  }
  // Reopens and waits for the answer.
  static std::optional<ReopenOutcome> reopen(CockpitStore& store, const GroupMemberInfo& who, bool retomando) {
    std::optional<ReopenOutcome> told;
    store.reopen().reopenMember(who, retomando, [&told](ReopenOutcome outcome) { told = outcome; });
    if (!eventually([&] { return told.has_value(); })) return std::nullopt;
    return told;
  }
};

TEST_F(StoreReopenTest, AFreshMemberOpensOneCardUntilThatCardCloses) {
  auto store = makeStore();
  restore(*store);
  const QString cwd = folder(QStringLiteral("api"));
  const QString team = teamRemembering(QStringLiteral("s-gone"), cwd);
  EXPECT_EQ(reopen(*store, member(QStringLiteral("s-gone"), cwd), false), ReopenOutcome::openedFresh);
  ASSERT_EQ(store->registry().sessions().size(), 1);
  CockpitSession* card = store->registry().sessions().first();
  EXPECT_EQ(card->cwd(), cwd);
  EXPECT_EQ(card->requestedName(), QStringLiteral("bob"));
  EXPECT_EQ(card->launchGroupId(), team) << "claimed into the team once live";
  EXPECT_FALSE(card->resumeSessionId()) << "a fresh agent session";
  EXPECT_EQ(writtenSlots().size(), 1) << "persisted at once";

  for (int click = 0; click < 3; ++click)
    EXPECT_EQ(reopen(*store, member(QStringLiteral("s-gone"), cwd), false), ReopenOutcome::focused) << click;
  EXPECT_EQ(store->registry().sessions().size(), 1);
  EXPECT_EQ(store->layout().focused(), card->id());

  store->lifecycle().close(*card);
  ASSERT_TRUE(eventually([&] { return store->registry().sessions().isEmpty(); }));
  EXPECT_EQ(store->reopen().reopenedCard(QStringLiteral("s-gone")), nullptr);
  EXPECT_EQ(reopen(*store, member(QStringLiteral("s-gone"), cwd), false), ReopenOutcome::openedFresh);
  EXPECT_EQ(store->registry().sessions().size(), 1);
}

TEST_F(StoreReopenTest, AResumableMemberReopenedTwiceResumesOnce) {
  auto store = makeStore();
  restore(*store);
  const QString cwd = folder(QStringLiteral("web"));
  writeTranscript(cwd, QStringLiteral("s-kept"));
  const QString team = teamRemembering(QStringLiteral("s-kept"), cwd);
  std::optional<ReopenOutcome> first, second;
  store->reopen().reopenMember(member(QStringLiteral("s-kept"), cwd), true, [&](ReopenOutcome o) { first = o; });
  store->reopen().reopenMember(member(QStringLiteral("s-kept"), cwd), true, [&](ReopenOutcome o) { second = o; });
  ASSERT_TRUE(eventually([&] { return first && second; }));
  EXPECT_EQ(*first, ReopenOutcome::resumed);
  EXPECT_EQ(*second, ReopenOutcome::underWay);
  ASSERT_EQ(store->registry().sessions().size(), 1);
  CockpitSession* card = store->registry().sessions().first();
  EXPECT_EQ(card->resumeSessionId(), QStringLiteral("s-kept"));
  EXPECT_EQ(card->launchGroupId(), team);
  EXPECT_EQ(reopen(*store, member(QStringLiteral("s-kept"), cwd), true), ReopenOutcome::focused);
  EXPECT_EQ(store->registry().sessions().size(), 1);
  EXPECT_EQ(store->layout().focused(), card->id());
}

TEST_F(StoreReopenTest, AMemberOfNoTeamOpensWithoutOne) {
  auto store = makeStore();
  restore(*store);
  const QString cwd = folder(QStringLiteral("lone"));
  EXPECT_EQ(reopen(*store, member(QStringLiteral("s-lone"), cwd), false), ReopenOutcome::openedFresh);
  ASSERT_EQ(store->registry().sessions().size(), 1);
  EXPECT_FALSE(store->registry().sessions().first()->launchGroupId());
}

TEST_F(StoreReopenTest, FavouritesResumeOpenAShellOrAreRefused) {
  auto store = makeStore();
  restore(*store);
  const QString cwd = folder(QStringLiteral("fav"));
  auto favorite = [&](const char* id, std::optional<QString> program) {
    return FavoriteInfo{QString::fromLatin1(id), QStringLiteral("Fav"), cwd, QDateTime::currentDateTimeUtc(), program};
  };
  auto reopenFavorite = [&](const FavoriteInfo& info) {
    std::optional<ReopenOutcome> told;
    store->reopen().reopenFavorite(info, [&told](ReopenOutcome o) { told = o; });
    return eventually([&] { return told.has_value(); }) ? told : std::nullopt;
  };
  EXPECT_EQ(reopenFavorite(favorite("s-no-transcript", std::nullopt)), ReopenOutcome::notResumable);
  EXPECT_TRUE(store->registry().sessions().isEmpty());
  writeTranscript(cwd, QStringLiteral("s-fav"));
  EXPECT_EQ(reopenFavorite(favorite("s-fav", std::nullopt)), ReopenOutcome::resumed);
  EXPECT_EQ(reopenFavorite(favorite("s-fav", std::nullopt)), ReopenOutcome::focused);
  EXPECT_EQ(reopenFavorite(favorite("shell-key", QStringLiteral("shell"))), ReopenOutcome::openedFresh);
  ASSERT_EQ(store->registry().sessions().size(), 2);
  EXPECT_TRUE(store->registry().sessions().first()->program().isShell()) << "the new card comes first";
  EXPECT_FALSE(store->registry().sessions().first()->launchGroupId());
}

}  // namespace

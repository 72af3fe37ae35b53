// The favourites' index of the cards kept between builds answers as an index made afresh after
// every change that can move a favourite to another card: a resume id set on a listed card, a
// card listed before the matched one, a pairing made and one that ends, and, for a shell
// favourite whose folder has since become a link, a change of the favourites.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <functional>

#include "card/cockpit_session.h"
#include "catalog/session_prefs.h"
#include "cockpit/card_registry.h"
#include "cockpit/cockpit_store.h"
#include "cockpit/live_matching.h"
#include "navigation/model/favorite_cards.h"
#include "navigation/model/navigator_row.h"
#include "navigation/model/panes/favorite_cards_kept.h"
#include "store_fixture.h"

namespace {

class FavoriteCardsKeptTest : public StoreFixture {
 protected:
  void SetUp() override {
    StoreFixture::SetUp();
    store = makeStore();
    restore(*store);
  }
  void TearDown() override {
    store->terminateAll();
    store.reset();
    StoreFixture::TearDown();
  }

  // A card listed first and never started.
  CockpitSession* card(const QString& name, bool shell, const QString& cwd) {
    CockpitSession::Creation made;
    made.cwd = cwd;
    made.name = name;
    made.program = shell ? CockpitSession::Program::shell() : CockpitSession::Program::agent();
    return addCard(*store, made, false);
  }
  // What an index made now over the same cards answers.
  CockpitSession* freshMatch(const NavigatorRow& row) {
    const LiveMatching& live = store->live();
    FavoriteCards fresh(store->registry().sessions(), [&live](const CockpitSession& c) -> std::optional<QString> {
      const auto paired = live.resolved().constFind(c.id());
      if (paired == live.resolved().cend()) return std::nullopt;
      return paired->sessionId;
    });
    return fresh.match(row);
  }

  std::unique_ptr<CockpitStore> store;
};

NavigatorRow favourite(const QString& key, bool shell, const QString& cwd) {
  NavigatorRow row;
  row.id = QStringLiteral("fav:") + key;
  row.kind = NavigatorRowKind::favoriteItem;
  row.favoriteKey = key;
  row.favoriteIsShell = shell;
  row.favoriteCwd = cwd;
  return row;
}

TEST_F(FavoriteCardsKeptTest, AnswersAsAFreshIndexAfterEveryChangeThatMovesAFavourite) {
  const QString real = folder(QStringLiteral("real"));
  const QString link = QDir::homePath() + QStringLiteral("/w/link");
  CockpitSession* first = card(QStringLiteral("first"), false, folder(QStringLiteral("a")));
  CockpitSession* shell = card(QStringLiteral("shell"), true, real);
  FavoriteCardsKept kept(store->registry(), store->live());

  CockpitSession* before = nullptr;
  CockpitSession* paired = nullptr;
  struct Step {
    const char* what;
    std::function<void()> change;
    NavigatorRow row;
    std::function<CockpitSession*()> expected;
  };
  const Step steps[] = {
      {"no card stands for the session", [] {}, favourite("s-1", false, real), [] { return nullptr; }},
      {"a listed card's resume id becomes the key", [&] { first->setResumeSessionId(QStringLiteral("s-1")); },
       favourite("s-1", false, real), [&] { return first; }},
      {"a card listed before it resumes the session too",
       [&] {
         before = card(QStringLiteral("before"), false, folder(QStringLiteral("b")));
         before->setResumeSessionId(QStringLiteral("s-1"));
       },
       favourite("s-1", false, real), [&] { return before; }},
      {"a tick pairs a card with the session",
       [&] {
         paired = card(QStringLiteral("paired"), false, folder(QStringLiteral("c")));
         LiveSession live;
         live.sessionId = QStringLiteral("s-2");
         live.cwd = paired->cwd();
         CockpitStoreProbe::setResolved(*store, {{paired->id(), live}});
         Q_EMIT store->live().resolvedChanged();
       },
       favourite("s-2", false, real), [&] { return paired; }},
      {"the pairing ends", [&] { store->live().forgetPairing(paired->id()); }, favourite("s-2", false, real),
       [] { return nullptr; }},
      {"a shell favourite's folder is not yet the shell's", [] {}, favourite("sh", true, link), [] { return nullptr; }},
      {"the folder became a link to the shell's and the favourites changed",
       [&] {
         ASSERT_TRUE(QFile::link(real, link));
         SessionPrefs::shared().setFavorite(true, QStringLiteral("other"), std::nullopt);
       },
       favourite("sh", true, link), [&] { return shell; }},
  };
  for (const Step& step : steps) {
    step.change();
    CockpitSession* const expected = step.expected();
    EXPECT_EQ(kept.cards().match(step.row), expected) << step.what;
    EXPECT_EQ(kept.cards().match(step.row), freshMatch(step.row)) << step.what;
  }
}

// A card's changes other than its resume id keep the index made; its resume id drops it.
TEST_F(FavoriteCardsKeptTest, ChangesThatMoveNoFavouriteKeepTheIndex) {
  CockpitSession* agent = card(QStringLiteral("agent"), false, folder(QStringLiteral("a")));
  FavoriteCardsKept kept(store->registry(), store->live());
  kept.cards();
  agent->setLocalName(QStringLiteral("renamed"));
  agent->setDeferred(true);
  EXPECT_TRUE(kept.isKept());
  agent->setResumeSessionId(QStringLiteral("s-9"));
  EXPECT_FALSE(kept.isKept());
}

}  // namespace

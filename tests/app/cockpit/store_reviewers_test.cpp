// Who may review a card: the addressable set worked out once per pairing change over real socket
// files, and the link toggles of the cards' link menus.
#include <QDir>
#include <QFileInfo>
#include <QLocalServer>
#include <QSignalSpy>

#include "card/cockpit_session.h"
#include "cockpit/card_link_toggles.h"
#include "cockpit/card_links.h"
#include "cockpit/card_reviewers.h"
#include "store_fixture.h"

namespace {

class StoreReviewersTest : public StoreFixture {
 protected:
  LiveSession liveOf(const CockpitSession& card, const QString& socket) {
    LiveSession live;
    live.pid = 4000 + int(qHash(card.id()) % 1000);
    live.sessionId = card.id().toString(QUuid::WithoutBraces);
    live.cwd = card.cwd();
    live.name = card.requestedName();
    if (!socket.isEmpty()) live.messagingSocketPath = socket;
    return live;
  }
  // A listening Unix socket at `name` in the temporary home; its file lives as long as the server.
  QString listen(const QString& name) {
    auto server = std::make_unique<QLocalServer>();
    server->setSocketOptions(QLocalServer::UserAccessOption);
    const QString path = QDir::homePath() + QStringLiteral("/") + name + QStringLiteral(".sock");
    EXPECT_TRUE(server->listen(path)) << server->errorString().toStdString();
    servers_.push_back(std::move(server));
    return path;
  }
  std::vector<std::unique_ptr<QLocalServer>> servers_;
};

TEST_F(StoreReviewersTest, OnlyOtherCardsWithALiveSocketReviewAndAMenuChecksAgainWhenItOpens) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* c = openShell(*store, folder("c"));
  CockpitSession* b = openShell(*store, folder("b"));
  CockpitSession* a = openShell(*store, folder("a"));
  CockpitSession* lone = openShell(*store, folder("lone"));  // unpaired
  const QString aSocket = listen("a");
  const QString bSocket = listen("b");
  CockpitStoreProbe::setResolved(*store, {{a->id(), liveOf(*a, aSocket)},
                                          {b->id(), liveOf(*b, bSocket)},
                                          {c->id(), liveOf(*c, QString())}});
  const qint64 before = store->reviewers().checks();
  store->reviewers().refresh();
  EXPECT_EQ(store->reviewers().checks() - before, 3) << "one check per paired card";
  EXPECT_EQ(store->reviewers().addressable(), (QSet<QUuid>{a->id(), b->id()}));

  EXPECT_EQ(store->reviewers().revisores(*a), QList<CockpitSession*>{b});
  EXPECT_EQ(store->reviewers().revisores(*b), QList<CockpitSession*>{a});
  EXPECT_EQ(store->reviewers().revisores(*c), (QList<CockpitSession*>{a, b})) << "card order";
  EXPECT_TRUE(store->reviewers().podeRevisar(*c)) << "its own socket does not matter";
  EXPECT_FALSE(store->reviewers().podeRevisar(*lone)) << "no live session to review";

  // B's socket goes between two openings: the menu's own check drops it at once, the shared set
  // on the next pairing change.
  servers_.at(1)->close();
  ASSERT_FALSE(QFileInfo::exists(bSocket));
  EXPECT_EQ(store->reviewers().revisores(*a), QList<CockpitSession*>{b}) << "the set is not checked per read";
  EXPECT_TRUE(store->reviewers().revisores(*a, true).isEmpty());
  QSignalSpy changed(&store->reviewers(), &CardReviewers::addressableChanged);
  store->reviewers().refresh();
  EXPECT_EQ(changed.count(), 1);
  EXPECT_FALSE(store->reviewers().podeRevisar(*a));
  store->reviewers().refresh();
  EXPECT_EQ(changed.count(), 1) << "an unchanged set is not announced";
  store->terminateAll();
}

TEST_F(StoreReviewersTest, LinkTogglesFlipWhatTheyShowAndRefuseCycles) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* c = openShell(*store, folder("c"));
  CockpitSession* b = openShell(*store, folder("b"));
  CockpitSession* a = openShell(*store, folder("a"));  // cards: a, b, c
  CardLinks& links = store->links();
  const QUuid A = a->id(), B = b->id(), C = c->id();
  EXPECT_EQ(CardLinkToggles::candidates(store->registry(), B), (QList<CockpitSession*>{a, c}));

  ASSERT_TRUE(CardLinkToggles::flipOutput(links, A, B));
  ASSERT_TRUE(CardLinkToggles::flipOutput(links, B, C));  // A -> B -> C
  // On A's input menu C would feed A: refused, nothing changes.
  EXPECT_FALSE(CardLinkToggles::flipInput(links, A, C));
  EXPECT_EQ(links.links(), (QHash<QUuid, QSet<QUuid>>{{A, {B}}, {B, {C}}}));
  // On C's input menu A may feed C directly.
  EXPECT_TRUE(CardLinkToggles::flipInput(links, C, A));
  EXPECT_EQ(links.links().value(A), (QSet<QUuid>{B, C}));
  EXPECT_EQ(CardLinkToggles::names(links.upstream(C), store->cardTitles()),
            QStringLiteral("%1, %2").arg(a->requestedName(), b->requestedName()));
  // Flipping again removes them, and the last one takes the key with it.
  EXPECT_TRUE(CardLinkToggles::flipInput(links, C, A));
  EXPECT_TRUE(CardLinkToggles::flipOutput(links, A, B));
  EXPECT_FALSE(links.links().contains(A));
  store->terminateAll();
}

}  // namespace

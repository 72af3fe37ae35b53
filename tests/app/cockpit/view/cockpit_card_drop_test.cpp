// Drops on a card: what reorders the real store and its file, and the texts any program may drop
// that must change nothing.
#include <QSignalSpy>
#include <gtest/gtest.h>

#include "cockpit_fixture.h"
#include "cockpit/view/cockpit_card_drop.h"
#include "kit/toaster.h"
#include "support/test_env.h"
#include "card/cockpit_session.h"
#include "kit/localization_manager.h"
#include "cockpit/card_links.h"
#include "cockpit/card_registry.h"


class CockpitCardDropTest : public CockpitFixture {
 protected:
  // Three shell cards a, b, c in display order.
  void openThree(CockpitStore& store) {
    for (const char* name : {"c", "b", "a"}) ASSERT_NE(openShell(store, folder(QString::fromLatin1(name))), nullptr);
    ASSERT_EQ(names(store), (QStringList{"a", "b", "c"}));
  }
  static QStringList names(const CockpitStore& store) {
    QStringList out;
    for (const CockpitSession* s : store.registry().sessions()) out.append(s->requestedName());
    return out;
  }
  static QString move(const CockpitSession* s) { return QStringLiteral("move:") + idText(s->id()); }
};

TEST_F(CockpitCardDropTest, MoveDownLandsAfterAndUpBeforeAndRewritesTheFile) {
  auto store = makeStore();
  openThree(*store);
  CockpitSession* a = store->registry().sessions()[0];
  CockpitSession* c = store->registry().sessions()[2];
  EXPECT_TRUE(CockpitCardDrop::handle(*store, move(a), c->id()));
  EXPECT_EQ(names(*store), (QStringList{"b", "c", "a"}));
  EXPECT_EQ(writtenNames(), (QStringList{"b", "c", "a"}));
  CockpitSession* b = store->registry().sessions()[0];
  EXPECT_TRUE(CockpitCardDrop::handle(*store, QStringLiteral("move:") + a->id().toString(QUuid::WithoutBraces), b->id()))
      << "a lower-case id parses too";
  EXPECT_EQ(names(*store), (QStringList{"a", "b", "c"}));
  EXPECT_EQ(writtenNames(), (QStringList{"a", "b", "c"}));
}

TEST_F(CockpitCardDropTest, RefusesWhatIsNotAMoveOfAnotherCard) {
  auto store = makeStore();
  openThree(*store);
  const CockpitSession* a = store->registry().sessions()[0];
  const CockpitSession* b = store->registry().sessions()[1];
  const QString id = idText(a->id());
  const struct {
    QString payload;
    const char* why;
  } refused[] = {
      {move(b), "a card dropped on itself"},
      {QStringLiteral("move:") + id + QStringLiteral(":x"), "a second colon leaves no id"},
      {QStringLiteral(":") + id, "no kind"},
      {QStringLiteral("move:{") + id + QStringLiteral("}"), "braces"},
      {QStringLiteral("MOVE:") + id, "the kind is case-sensitive"},
      {QStringLiteral("MOVE:"), "no id"},
      {QStringLiteral("move:") + id.left(35), "35 characters"},
      {QStringLiteral("move:") + id.left(35) + QStringLiteral("G"), "not hexadecimal"},
      {QStringLiteral("copy:") + id, "an unknown kind"},
      {QStringLiteral("link:") + idText(b->id()), "a card linked to itself"},
      {QStringLiteral("link:") + idText(QUuid::createUuid()), "a link from no card"},
      {QString(), "nothing"},
      {QStringLiteral("rm -rf /"), "plain text"},
  };
  for (const auto& row : refused) {
    EXPECT_FALSE(CockpitCardDrop::handle(*store, row.payload, b->id())) << row.why;
    EXPECT_EQ(names(*store), (QStringList{"a", "b", "c"})) << row.why;
  }
}

TEST_F(CockpitCardDropTest, AMoveNamingNoCardIsAcceptedAndChangesNothing) {
  auto store = makeStore();
  openThree(*store);
  EXPECT_TRUE(CockpitCardDrop::handle(*store, QStringLiteral("move:") + idText(QUuid::createUuid()),
                                      store->registry().sessions()[1]->id()));
  EXPECT_EQ(names(*store), (QStringList{"a", "b", "c"}));
}

TEST_F(CockpitCardDropTest, ALinkMakesTheDraggedCardFeedTheTargetAndALoopIsRefused) {
  auto store = makeStore();
  openThree(*store);
  CockpitSession* a = store->registry().sessions()[0];
  CockpitSession* b = store->registry().sessions()[1];
  QSignalSpy presented(&Toaster::shared(), &Toaster::presented);

  EXPECT_TRUE(CockpitCardDrop::handle(*store, QStringLiteral("link:") + idText(a->id()), b->id()));
  ASSERT_EQ(store->links().downstream(a->id()), QList<CockpitSession*>{b});
  ASSERT_TRUE(testenv::waitUntil([&] { return presented.count() == 1; }));
  EXPECT_EQ(presented.last().first().toString(), localizedFormat(QStringLiteral("Cockpit Linked"), {"a", "b"}));
  EXPECT_EQ(Toaster::shared().current()->style, Toaster::Style::success);
  Toaster::shared().dismissCurrent();

  EXPECT_FALSE(CockpitCardDrop::handle(*store, QStringLiteral("link:") + idText(b->id()), a->id()))
      << "b feeding a would close a loop";
  EXPECT_TRUE(store->links().downstream(b->id()).isEmpty());
  ASSERT_TRUE(testenv::waitUntil([&] { return presented.count() == 2; }));
  EXPECT_EQ(presented.last().first().toString(), localized(QStringLiteral("Cockpit Link Cycle")));
  EXPECT_EQ(Toaster::shared().current()->style, Toaster::Style::error);
  EXPECT_EQ(names(*store), (QStringList{"a", "b", "c"})) << "a link never reorders";
}

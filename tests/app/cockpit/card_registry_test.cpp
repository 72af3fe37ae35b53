#include <gtest/gtest.h>

#include <QCoreApplication>
#include <QDir>
#include <QPointer>
#include <QSignalSpy>

#include "card/cockpit_session.h"
#include "cockpit/card_registry.h"
#include "vault/owned_user_stores.h"

namespace {

// A shell card that is never started: the registry only lists and owns it.
CockpitSession* shellCard(CardRegistry& registry, const QString& name, std::optional<QUuid> parent = std::nullopt) {
  CockpitSession::Creation creation;
  creation.cwd = QDir::homePath();
  creation.name = name;
  creation.program = CockpitSession::Program::shell();
  creation.parentSessionId = parent;
  creation.deferred = true;
  return new CockpitSession(creation, &registry);
}

void runDeferredDeletes() { QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); }

TEST(CardRegistryTest, EachAssignmentSaysWhatLeftWhatCameAndWhetherTheOrderChanged) {
  struct Case {
    const char* name;
    QList<int> after;  // indexes into a, b, c, d; the list before is a, b, c
    QList<int> removed;
    QList<int> added;
    bool reordered;
  };
  const Case cases[] = {
      {"the same list", {0, 1, 2}, {}, {}, false},
      {"one leaves", {1, 2}, {0}, {}, false},
      {"one comes", {0, 1, 2, 3}, {}, {3}, false},
      {"one comes first", {3, 0, 1, 2}, {}, {3}, false},
      {"reversed", {2, 1, 0}, {}, {}, true},
      {"one leaves, one comes, two swap", {3, 2, 0}, {1}, {3}, true},
      {"all leave", {}, {0, 1, 2}, {}, false},
  };
  OwnedUserStores owned;
  const UserStores stores = owned.refs();
  for (const Case& c : cases) {
    CardRegistry registry(stores);
    const QList<CockpitSession*> cards{shellCard(registry, "a"), shellCard(registry, "b"), shellCard(registry, "c"),
                                       shellCard(registry, "d")};
    registry.setSessions(cards.mid(0, 3));
    QSignalSpy listed(&registry, &CardRegistry::sessionsChanged);
    QSignalSpy removed(&registry, &CardRegistry::cardRemoved);
    QSignalSpy added(&registry, &CardRegistry::cardAdded);
    QSignalSpy reordered(&registry, &CardRegistry::orderChanged);
    QList<CockpitSession*> after;
    for (const int i : c.after) after.append(cards[i]);

    registry.setSessions(after);

    EXPECT_EQ(listed.count(), 1) << c.name;
    EXPECT_EQ(registry.sessions(), after) << c.name;
    QList<QUuid> removedIds;
    for (const QList<QVariant>& signal : removed) removedIds.append(signal.at(0).toUuid());
    QList<QUuid> expectedRemoved;
    for (const int i : c.removed) expectedRemoved.append(cards[i]->id());
    EXPECT_EQ(removedIds, expectedRemoved) << c.name;
    QList<CockpitSession*> addedCards;
    for (const QList<QVariant>& signal : added) addedCards.append(signal.at(0).value<CockpitSession*>());
    QList<CockpitSession*> expectedAdded;
    for (const int i : c.added) expectedAdded.append(cards[i]);
    EXPECT_EQ(addedCards, expectedAdded) << c.name;
    // Every card that joined reads the user's stores the registry was given, for its environment.
    for (const CockpitSession* card : after) EXPECT_EQ(card->userStores(), &stores) << c.name;
    EXPECT_EQ(reordered.count(), c.reordered ? 1 : 0) << c.name;
  }
}

TEST(CardRegistryTest, ACardThatLeavesIsDestroyedLaterAndTheListedOnesGoWithTheRegistry) {
  OwnedUserStores owned;
  const UserStores stores = owned.refs();
  auto registry = std::make_unique<CardRegistry>(stores);
  QPointer<CockpitSession> leaving = shellCard(*registry, "leaving");
  QPointer<CockpitSession> staying = shellCard(*registry, "staying");
  registry->setSessions({leaving, staying});

  registry->setSessions({staying});
  ASSERT_TRUE(leaving) << "alive until the current call is done with it";
  runDeferredDeletes();
  EXPECT_FALSE(leaving);
  EXPECT_TRUE(staying);

  registry.reset();
  EXPECT_FALSE(staying);
}

TEST(CardRegistryTest, FindsCardsTheirChildrenAndTheirParent) {
  OwnedUserStores owned;
  const UserStores stores = owned.refs();
  CardRegistry registry(stores);
  CockpitSession* parent = shellCard(registry, "parent");
  CockpitSession* first = shellCard(registry, "first", parent->id());
  CockpitSession* second = shellCard(registry, "second", parent->id());
  CockpitSession* other = shellCard(registry, "other");
  registry.setSessions({first, parent, other, second});

  EXPECT_EQ(registry.card(second->id()), second);
  EXPECT_EQ(registry.card(QUuid::createUuid()), nullptr);
  EXPECT_EQ(registry.children(parent->id()), (QList<CockpitSession*>{first, second})) << "in list order";
  EXPECT_TRUE(registry.children(other->id()).isEmpty());
  EXPECT_EQ(registry.parent(*first), parent);
  EXPECT_EQ(registry.parent(*other), nullptr);
}

}  // namespace

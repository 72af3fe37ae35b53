#include <QProcess>
#include <csignal>
#include <memory>

#include "card/cockpit_session.h"
#include "store_fixture.h"
#include "cockpit/card_registry.h"
#include "cockpit/card_resume.h"
#include "cockpit/cockpit_persistence.h"
#include "cockpit/live_matching.h"

namespace {

using StoreExternalTest = StoreFixture;

TEST_F(StoreExternalTest, SessionsNoCardHoldsAreListedNewestFirstAndForkedIntoCards) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* ours = pairedAgent(*store, folder("ours"), false);
  ASSERT_NE(ours, nullptr);
  const QString repo = folder("repo");
  startOutside(QStringLiteral("s-old"), repo, QStringLiteral("named"), 60);
  startOutside(QStringLiteral("s-new"), repo, std::nullopt, 0);
  ASSERT_TRUE(tickUntil(*store, [&] { return store->live().liveSessions().size() == 3; }));
  QStringList listed;
  for (const LiveSession& live : store->live().externalSessions()) listed.append(live.sessionId);
  EXPECT_EQ(listed, (QStringList{"s-new", "s-old"})) << "the card's own session is not external";

  const LiveSession newest = store->live().externalSessions().value(0);
  EXPECT_EQ(store->resume().forkExternal(newest), nullptr) << "no transcript";
  EXPECT_EQ(store->registry().sessions().size(), 1);

  writeTranscript(repo, QStringLiteral("s-new"));
  writeTranscript(repo, QStringLiteral("s-old"));
  store->persistence().prefs().rememberVaults({QStringLiteral("v-repo")}, repo, CockpitPrefs::Program::agent);
  CockpitSession* first = store->resume().forkExternal(newest);
  CockpitSession* second = store->resume().forkExternal(newest);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->requestedName(), QStringLiteral("repo-fork")) << "the folder names a session without a name";
  EXPECT_EQ(second->requestedName(), QStringLiteral("repo-fork2"));
  EXPECT_EQ(store->registry().sessions().value(0), second);
  EXPECT_EQ(store->registry().sessions().value(1), first);
  EXPECT_EQ(first->vaultIds(), QStringList{"v-repo"});
  EXPECT_TRUE(first->ambrel().isOff());
  EXPECT_FALSE(first->noteId().has_value());
  ASSERT_TRUE(waitForAgent(*first));
  // It runs on a session of its own made from the outside one, which keeps its own.
  const Resumed resumed = resumedBy(*first);
  EXPECT_FALSE(resumed.fork);
  EXPECT_EQ(madeFrom(resumed.session).source, QStringLiteral("s-new"));
  EXPECT_EQ(store->resume().forkExternal(store->live().externalSessions().value(1))->requestedName(), QStringLiteral("named-fork"));

  LiveSession forged = newest;
  for (const QString& id : {QStringLiteral("--x"), QStringLiteral("../x")}) {
    forged.sessionId = id;
    EXPECT_EQ(store->resume().forkExternal(forged), nullptr) << id.toStdString();
  }
  store->terminateAll();
}

}  // namespace

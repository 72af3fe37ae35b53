#include <QProcess>
#include <csignal>
#include <memory>

#include "card/cockpit_session.h"
#include "store_fixture.h"

namespace {

class StoreExternalTest : public StoreFixture {
 protected:
  void TearDown() override {
    for (const auto& process : outside_) {
      ::kill(pid_t(process->processId()), SIGKILL);
      process->waitForFinished();
    }
    StoreFixture::TearDown();
  }
  // A live process described by a session file of its own, started `secondsAgo` before now by its record.
  LiveSession startOutside(const QString& sessionId, const QString& cwd, const std::optional<QString>& name, int secondsAgo) {
    auto process = std::make_unique<QProcess>();
    process->start(QStringLiteral("/bin/sleep"), {QStringLiteral("120")});
    EXPECT_TRUE(process->waitForStarted());
    const qint32 pid = qint32(process->processId());
    const QDateTime started = SessionRegistry::processStart(pid).value_or(QDateTime::currentDateTime()).addSecs(-secondsAgo);
    QJsonObject record{{"pid", pid}, {"sessionId", sessionId}, {"cwd", cwd}, {"startedAt", started.toMSecsSinceEpoch()},
                       {"kind", "interactive"}};
    if (name) record.insert("name", *name);
    writeSessionRecord(pid, record);
    outside_.push_back(std::move(process));
    LiveSession live;
    live.pid = pid;
    live.sessionId = sessionId;
    live.cwd = cwd;
    live.name = name;
    return live;
  }
  std::vector<std::unique_ptr<QProcess>> outside_;
};

TEST_F(StoreExternalTest, SessionsNoCardHoldsAreListedNewestFirstAndForkedIntoCards) {
  auto store = makeStore();
  restore(*store);
  CockpitSession* ours = pairedAgent(*store, folder("ours"), false);
  ASSERT_NE(ours, nullptr);
  const QString repo = folder("repo");
  startOutside(QStringLiteral("s-old"), repo, QStringLiteral("named"), 60);
  startOutside(QStringLiteral("s-new"), repo, std::nullopt, 0);
  ASSERT_TRUE(tickUntil(*store, [&] { return store->liveSessions().size() == 3; }));
  QStringList listed;
  for (const LiveSession& live : store->externalSessions()) listed.append(live.sessionId);
  EXPECT_EQ(listed, (QStringList{"s-new", "s-old"})) << "the card's own session is not external";

  const LiveSession newest = store->externalSessions().value(0);
  EXPECT_EQ(store->forkExternal(newest), nullptr) << "no transcript";
  EXPECT_EQ(store->sessions().size(), 1);

  writeTranscript(repo, QStringLiteral("s-new"));
  writeTranscript(repo, QStringLiteral("s-old"));
  store->prefs().rememberVaults({QStringLiteral("v-repo")}, repo, CockpitPrefs::Program::agent);
  CockpitSession* first = store->forkExternal(newest);
  CockpitSession* second = store->forkExternal(newest);
  ASSERT_TRUE(first && second);
  EXPECT_EQ(first->requestedName(), QStringLiteral("repo-fork")) << "the folder names a session without a name";
  EXPECT_EQ(second->requestedName(), QStringLiteral("repo-fork2"));
  EXPECT_EQ(store->sessions().value(0), second);
  EXPECT_EQ(store->sessions().value(1), first);
  EXPECT_EQ(first->vaultIds(), QStringList{"v-repo"});
  EXPECT_TRUE(first->ambrel().isOff());
  EXPECT_FALSE(first->noteId().has_value());
  ASSERT_TRUE(waitForAgent(*first));
  const QStringList args = argv(first->terminal()->processId());
  EXPECT_EQ(args.value(args.indexOf(QStringLiteral("--resume")) + 1), QStringLiteral("s-new"));
  EXPECT_TRUE(args.contains(QStringLiteral("--fork-session")));
  EXPECT_EQ(store->forkExternal(store->externalSessions().value(1))->requestedName(), QStringLiteral("named-fork"));

  LiveSession forged = newest;
  for (const QString& id : {QStringLiteral("--x"), QStringLiteral("../x")}) {
    forged.sessionId = id;
    EXPECT_EQ(store->forkExternal(forged), nullptr) << id.toStdString();
  }
  store->terminateAll();
}

}  // namespace

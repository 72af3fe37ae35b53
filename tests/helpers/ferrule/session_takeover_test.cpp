// `--take` and the notice about other channel sessions in the folder: real sessions are ended,
// a planted entry's process is not, and a folder is compared exactly.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <QProcess>
#include <algorithm>
#include <filesystem>
#include <memory>

#include "ferrule/channel_registry.h"
#include "ferrule_process.h"
#include "launcher_fixture.h"
#include "support/test_env.h"
#include "test_home.h"

namespace {

using nlohmann::json;
namespace fs = std::filesystem;

const std::string kNotice =
    "ℹ️  Já existe sessão-canal nesta pasta (1).\n"
    "   Subindo mais uma — cada uma tem porta e socket próprios.\n"
    "   Use 'ambrel-claude --take' se a intenção era substituir a que está aberta.\n";

size_t liveEntries(const std::string& home) {
  const TestHome::Scoped scoped(home);
  return ChannelRegistry::liveRegistry().size();
}

// The app's language is Portuguese, the texts above being its Portuguese forms.
std::unique_ptr<FerruleProcess> launch(const LauncherFixture& fixture, QStringList args = {"launch"}) {
  testenv::chooseAppLanguage(QString::fromStdString(fixture.home), "pt");
  auto launcher = std::make_unique<FerruleProcess>(fixture.environment(), args, QString(),
                                                   QString::fromStdString(fixture.folder));
  EXPECT_TRUE(launcher->waitForOutput("fake-claude ready")) << launcher->standardError();
  return launcher;
}

TEST(SessionTakeoverTest, TakeEndsTheRealSessionsOfTheFolder) {
  LauncherFixture fixture;
  auto first = launch(fixture);
  ASSERT_TRUE(testenv::waitUntil([&] { return liveEntries(fixture.home) == 1; }));
  auto second = launch(fixture);
  ASSERT_TRUE(testenv::waitUntil([&] { return liveEntries(fixture.home) == 2; }));
  EXPECT_NE(second->standardError().find(kNotice), std::string::npos) << second->standardError();

  auto taking = launch(fixture, {"launch", "--take"});
  EXPECT_NE(taking->standardError().find("→ --take: encerrando 2 sessão(ões) desta pasta…\n"),
            std::string::npos)
      << taking->standardError();
  EXPECT_EQ(first->waitForExit(), 128 + SIGTERM);
  EXPECT_EQ(second->waitForExit(), 128 + SIGTERM);
  const auto files = [&] {
    return std::distance(fs::directory_iterator(fixture.home + "/.ambrel/sessions"), fs::directory_iterator{});
  };
  ASSERT_TRUE(testenv::waitUntil([&] { return files() == 1 && liveEntries(fixture.home) == 1; }))
      << "only the new session is left";
  taking->sendRaw("/exit 0\r");
  EXPECT_EQ(taking->waitForExit(), 0);
}

TEST(SessionTakeoverTest, APlantedEntryIsNoticedButItsProcessIsNotSignalled) {
  LauncherFixture fixture;
  QProcess sleeper;
  sleeper.start("sleep", {"60"});
  ASSERT_TRUE(sleeper.waitForStarted());
  const qint64 pid = sleeper.processId();
  const std::string sessions = fixture.home + "/.ambrel/sessions";
  fs::create_directories(sessions);
  const auto plant = [&](const std::string& name, const std::string& cwd) {
    TestHome::write(sessions + "/" + name + ".json",
                    json({{"instance", name}, {"pid", pid}, {"launcherPid", ::getpid()}, {"cwd", cwd}}).dump());
  };
  plant("here", fixture.folder);
  plant("slash", fixture.folder + "/");
  std::string upper = fixture.folder;
  std::transform(upper.begin(), upper.end(), upper.begin(), ::toupper);
  plant("case", upper);

  auto noticing = launch(fixture);
  EXPECT_NE(noticing->standardError().find(kNotice), std::string::npos)
      << "one session here: the trailing slash and the other case are other folders\n"
      << noticing->standardError();
  noticing->sendRaw("/exit 0\r");
  EXPECT_EQ(noticing->waitForExit(), 0);

  auto taking = launch(fixture, {"launch", "--take"});
  EXPECT_NE(taking->standardError().find("→ --take: encerrando 1 sessão(ões) desta pasta…\n"),
            std::string::npos);
  EXPECT_EQ(sleeper.state(), QProcess::Running) << "not a server of that instance";
  EXPECT_TRUE(fs::exists(sessions + "/here.json")) << "its process lives, so the entry stays";
  taking->sendRaw("/exit 0\r");
  EXPECT_EQ(taking->waitForExit(), 0);
  sleeper.kill();
  sleeper.waitForFinished();
}

}  // namespace

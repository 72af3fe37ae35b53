// The language of what pawlet shows a person: the line the agent's terminal shows while it waits
// and its install reports follow the app's language, else the locale; what programs read does not.
#include <gtest/gtest.h>

#include <optional>

#include "pawlet/posix_io.h"
#include "pawlet_run.h"
#include "support/test_env.h"

namespace {

using nlohmann::json;
using pawlettest::readText;
using pawlettest::runPawlet;

struct LanguageCase {
  const char* name;
  const char* chosen;  // the app's choice, or none
  QStringList locale;  // on top of a locale environment with nothing set
  bool portuguese;
};

const LanguageCase kLanguageCases[] = {
    {"the app's Portuguese under a C locale", "pt", {"LANG=C.UTF-8"}, true},
    {"the app's English under a Portuguese locale", "en", {"LANG=pt_BR.UTF-8", "LANGUAGE=pt_BR"}, false},
    {"no choice, a Portuguese locale", nullptr, {"LANG=pt_BR.UTF-8"}, true},
    {"no choice, LANGUAGE under a real locale", nullptr, {"LANG=en_US.UTF-8", "LANGUAGE=pt_BR:en"}, true},
    {"no choice, a German locale", nullptr, {"LC_ALL=de_DE.UTF-8", "LANG=pt_BR.UTF-8"}, false},
    {"no choice, no locale", nullptr, {}, false},
};

QProcessEnvironment languageEnvironment(const LanguageCase& c, const std::string& home) {
  QStringList extra = {"HOME=" + QString::fromStdString(home), "LANGUAGE", "LC_ALL", "LC_MESSAGES", "LANG"};
  return pawlettest::environment(extra + c.locale);
}

TEST(PawletLanguage, TheWaitingLineAndTheReportsFollowTheAppElseTheLocale) {
  int n = 0;
  for (const LanguageCase& c : kLanguageCases) {
    SCOPED_TRACE(c.name);
    const std::string home = testenv::home().toStdString() + "/case-" + std::to_string(n++);
    PosixIo::makeFolders(home);
    if (c.chosen) {
      ASSERT_TRUE(testenv::chooseAppLanguage(QString::fromStdString(home), c.chosen));
    }
    const std::string settings = home + "/.claude/settings.json";
    const QProcessEnvironment env = languageEnvironment(c, home);

    pawlettest::Run run = runPawlet({"--install"}, {}, env);
    EXPECT_EQ(run.out, (c.portuguese ? "Instalado em: " : "Installed in: ") + settings + "\n");
    const json hooks = json::parse(readText(settings))["hooks"];
    for (const char* event : {"PermissionRequest", "PreToolUse", "Stop"})
      EXPECT_EQ(hooks[event][0]["hooks"][0]["statusMessage"],
                c.portuguese ? "Aguardando gesto (ambrel)..." : "Waiting for a gesture (ambrel)...")
          << event;

    run = runPawlet({"--uninstall"}, {}, env);
    EXPECT_EQ(run.out, (c.portuguese ? "Removido de: " : "Removed from: ") + settings + "\n");
    run = runPawlet({"--uninstall"}, {}, env);
    EXPECT_EQ(run.out, (c.portuguese ? "Nenhum gancho do pawlet em: " : "No pawlet hooks in: ") + settings + "\n");

    pawlettest::writeText(settings, "[]");
    run = runPawlet({"--install"}, {}, env);
    EXPECT_EQ(run.err, "pawlet: " + settings +
                           (c.portuguese ? " não é um objeto JSON; nada foi alterado\n"
                                         : " is not a JSON object; nothing was changed\n"));

    // Scripts read the status probe's answer: it is the same in every language.
    run = runPawlet({"--status"}, {}, env);
    EXPECT_EQ(run.out, "app não está ouvindo\n");
  }
}

}  // namespace

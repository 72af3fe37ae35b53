// The language of what ferrule shows a person (`ambrel-claude` / `ferrule launch`, `ferrule
// install-cli`): the app's language, else the locale; English for any language but Portuguese.
#include <gtest/gtest.h>

#include <filesystem>

#include "ferrule_process.h"
#include "support/test_env.h"
#include "test_home.h"

namespace {

namespace fs = std::filesystem;

struct LanguageCase {
  const char* name;
  const char* chosen;                                 // the app's choice, or none
  std::map<std::string, std::string> locale;          // on top of no locale variable at all
  bool portuguese;
};

const LanguageCase kLanguageCases[] = {
    {"the app's Portuguese under a C locale", "pt", {{"LANG", "C.UTF-8"}}, true},
    {"the app's English under a Portuguese locale", "en", {{"LANG", "pt_BR.UTF-8"}}, false},
    {"no choice, a Portuguese locale", nullptr, {{"LC_MESSAGES", "pt_BR.UTF-8"}}, true},
    {"no choice, a C locale", nullptr, {{"LANG", "C.UTF-8"}, {"LANGUAGE", "pt_BR"}}, false},
    {"no choice, a French locale", nullptr, {{"LANG", "fr_FR.UTF-8"}}, false},
};

// A fresh home with the case's choice, and the environment of a run from it.
FerruleProcess::Env languageEnvironment(const LanguageCase& c, std::string& home) {
  home = TestHome::fresh();
  if (c.chosen) {
    EXPECT_TRUE(testenv::chooseAppLanguage(QString::fromStdString(home), c.chosen));
  }
  FerruleProcess::Env env = {{"HOME", home}, {"LANGUAGE", std::nullopt}, {"LC_ALL", std::nullopt},
                             {"LC_MESSAGES", std::nullopt}, {"LANG", std::nullopt}, {"ZB_CHANNEL_TOKEN", std::nullopt}};
  for (const auto& [name, value] : c.locale) env[name] = value;
  return env;
}

std::string stderrOf(FerruleProcess::Env env, QStringList args, const std::string& folder = {}) {
  FerruleProcess ferrule(std::move(env), args, {}, QString::fromStdString(folder));
  EXPECT_GE(ferrule.waitForExit(), 0);
  return ferrule.standardError();
}

TEST(FerruleLanguage, TheLaunchersLinesFollowTheAppElseTheLocale) {
  for (const LanguageCase& c : kLanguageCases) {
    SCOPED_TRACE(c.name);
    std::string home;
    FerruleProcess::Env env = languageEnvironment(c, home);
    env["PATH"] = "/nonexistent";  // no agent: the launcher ends once it has said its lines
    fs::create_directories(home + "/proj");
    const std::string said = stderrOf(env, {"launch"}, home + "/proj");
    const std::string expected =
        c.portuguese ? "ambrel-claude → claude + canal (projeto: proj)\n"
                       "  responda '1' na confirmação do canal de desenvolvimento · não use Ctrl-Z\n"
                     : "ambrel-claude → claude + channel (project: proj)\n"
                       "  answer '1' when asked to confirm the development channel · do not use Ctrl-Z\n";
    EXPECT_TRUE(said.starts_with(expected)) << said;
  }
}

TEST(FerruleLanguage, TheCommandInstallersReportsFollowTheAppElseTheLocale) {
  const std::string target = fs::canonical(testenv::binary("ferrule").toStdString()).string();
  for (const LanguageCase& c : kLanguageCases) {
    SCOPED_TRACE(c.name);
    std::string home;
    FerruleProcess::Env env = languageEnvironment(c, home);
    env["PATH"] = "/usr/bin:/bin";
    env["SHELL"] = "/bin/zsh";
    const std::string link = home + "/.local/bin/ambrel-claude";
    EXPECT_EQ(stderrOf(env, {"install-cli"}),
              c.portuguese ? "→ adicionei ~/.local/bin ao PATH no ~/.zshrc (abra um novo terminal)\n"
                             "✓ ambrel-claude instalado: " + link + " → " + target + "\n"
                           : "→ added ~/.local/bin to the PATH in ~/.zshrc (open a new terminal)\n"
                             "✓ ambrel-claude installed: " + link + " → " + target + "\n");
    EXPECT_EQ(stderrOf(env, {"install-cli"}), (c.portuguese ? "✓ ambrel-claude já instalado em "
                                                       : "✓ ambrel-claude already installed in ") + link + "\n");
    // A shell whose start-up file it does not know, and a folder where the link would go.
    fs::remove(link);
    fs::create_directories(link + "/inside");
    env["SHELL"] = "/usr/bin/fish";
    EXPECT_EQ(stderrOf(env, {"install-cli"}),
              c.portuguese ? "→ ~/.local/bin não está no PATH: adicione-o no arquivo de início do seu shell\n"
                             "✋ falha ao criar " + link + ": File exists\n"
                           : "→ ~/.local/bin is not on the PATH: add it in your shell's start-up file\n"
                             "✋ could not create " + link + ": File exists\n");
  }
}

}  // namespace

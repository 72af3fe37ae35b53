// The card process environment: precedence of the app's variables, vault pairs, identity
// stripping, supervisor flags, the terminal type and the UTF-8 locale.
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include "card/agent_environment.h"
#include "card/locale_env.h"

namespace {

QProcessEnvironment base(std::initializer_list<std::pair<const char*, const char*>> pairs) {
  QProcessEnvironment environment;
  environment.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
  for (const auto& [name, value] : pairs) environment.insert(QString::fromUtf8(name), QString::fromUtf8(value));
  return environment;
}

TEST(AgentEnvironmentTest, PrecedenceTable) {
  const QProcessEnvironment inherited = base({{"CLAUDE_PID", "77"},
                                              {"CLAUDE_CODE_SESSION_ID", "s"},
                                              {"CLAUDE_CODE_CHILD_SESSION", "1"},
                                              {"CLAUDE_CODE_ENTRYPOINT", "cli"},
                                              {"CLAUDE_CODE_MESSAGING_SOCKET", "/tmp/x"},
                                              {"FORCE_PROMPT_CACHING_5M", "1"},
                                              {"CLAUDE_CODE_DISABLE_AUTO_MEMORY", "1"},
                                              {"TERM", "dumb"},
                                              {"LANG", "C.UTF-8"},
                                              {"KEEP", "app"}});
  const QMap<QString, QString> vault{{"TERM", "vt100"}, {"CLAUDE_PID", "1"}, {"KEEP", "vault"},
                                     {"URL", "a=b=c"}};
  AmbrelConfig flags;
  flags.forceFiveMinute = true;
  flags.disableAutoMemory = true;

  struct Case {
    const char* what;
    CockpitProgram program;
    AmbrelConfig ambrel;
    QMap<QString, std::optional<QString>> expected;  // none: absent
  };
  const std::optional<QString> absent;
  const QMap<QString, std::optional<QString>> common{
      {"CLAUDE_PID", absent}, {"CLAUDE_CODE_SESSION_ID", absent}, {"CLAUDE_CODE_CHILD_SESSION", absent},
      {"CLAUDE_CODE_ENTRYPOINT", absent}, {"CLAUDE_CODE_MESSAGING_SOCKET", absent},
      {"TERM", "xterm-256color"}, {"COLORTERM", "truecolor"}, {"KEEP", "vault"}, {"URL", "a=b=c"},
      {"PATH", "/usr/bin:/bin"}};
  auto with = [&](QMap<QString, std::optional<QString>> more) {
    QMap<QString, std::optional<QString>> all = common;
    for (auto it = more.cbegin(); it != more.cend(); ++it) all.insert(it.key(), it.value());
    return all;
  };
  const QList<Case> cases{
      {"shell card", CockpitProgram::shell(), flags,
       with({{"FORCE_PROMPT_CACHING_5M", absent}, {"CLAUDE_CODE_DISABLE_AUTO_MEMORY", absent},
             {"CLAUDE_CODE_HARBOR_KITE", absent}})},
      {"unsupervised agent", CockpitProgram::agent(), AmbrelConfig::off(),
       with({{"FORCE_PROMPT_CACHING_5M", absent}, {"CLAUDE_CODE_DISABLE_AUTO_MEMORY", absent},
             {"CLAUDE_CODE_HARBOR_KITE", "1"}})},
      {"supervised agent with both flags", CockpitProgram::agent(), flags,
       with({{"FORCE_PROMPT_CACHING_5M", "1"}, {"CLAUDE_CODE_DISABLE_AUTO_MEMORY", "1"},
             {"CLAUDE_CODE_HARBOR_KITE", "1"}})},
  };
  for (const Case& c : cases) {
    const auto environment = AgentEnvironment::build(c.program, vault, c.ambrel, inherited);
    for (auto it = c.expected.cbegin(); it != c.expected.cend(); ++it) {
      if (it.value()) EXPECT_EQ(environment.value(it.key()), *it.value()) << c.what << " " << it.key().toStdString();
      else EXPECT_FALSE(environment.contains(it.key())) << c.what << " " << it.key().toStdString();
    }
  }
}

TEST(AgentEnvironmentTest, NonUtf8LangIsReplacedWithoutAddingLcAll) {
  const auto environment =
      AgentEnvironment::build(CockpitProgram::agent(), {}, {}, base({{"LANG", "en_US.ISO-8859-1"}}));
  EXPECT_TRUE(LocaleEnv::isUTF8(environment.value("LANG"))) << environment.value("LANG").toStdString();
  EXPECT_FALSE(environment.contains("LC_ALL"));
  EXPECT_FALSE(environment.contains("LC_CTYPE"));
}

TEST(AgentEnvironmentTest, StringsSplitAtTheFirstEquals) {
  const QStringList strings = AgentEnvironment::strings({{"URL", "a=b=c"}, {"EMPTY", ""}});
  EXPECT_EQ(strings, (QStringList{"EMPTY=", "URL=a=b=c"}));
}

}  // namespace

TEST(AgentEnvironmentTest, OnlyAShellCardsBashIsAskedForThePromptMarkBeforeItsOwnPromptCommand) {
  const QString name = QStringLiteral("PROMPT_COMMAND");
  const QString mark = AgentEnvironment::promptMarkCommand();
  EXPECT_TRUE(mark.contains(QStringLiteral("\\e]133;A\\a"))) << mark.toStdString();
  EXPECT_EQ(AgentEnvironment::build(CockpitProgram::shell(), {}, {}, base({})).value(name), mark);
  EXPECT_EQ(AgentEnvironment::build(CockpitProgram::shell(), {}, {}, base({{"PROMPT_COMMAND", "history -a"}})).value(name),
            mark + QStringLiteral("\nhistory -a"));
  EXPECT_FALSE(AgentEnvironment::build(CockpitProgram::agent(), {}, {}, base({})).contains(name));
}

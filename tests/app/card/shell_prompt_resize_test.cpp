// A shell card's bash, with the environment the card gives it, in a real pty: its prompt marks
// where it starts, so a change of width leaves one prompt (bash draws it again itself), and a
// program that draws nothing again (cat) keeps its text.
#include <QFileInfo>

#include "card/agent_environment.h"
#include "card/cockpit_program.h"
#include "platform/terminal/terminal_session.h"
#include "support/proc_stat.h"
#include "support/test_env.h"

namespace {

const QString kPs1 = QStringLiteral("PROMPT-0123456789-$ ");  // wraps at 16 columns

class ShellPromptResizeTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!QFileInfo(QStringLiteral("/bin/bash")).isExecutable()) GTEST_SKIP() << "no /bin/bash";
    const QMap<QString, QString> own{{QStringLiteral("PS1"), kPs1}, {QStringLiteral("HOME"), testenv::home()}};
    QProcessEnvironment base;
    base.insert(QStringLiteral("PATH"), QStringLiteral("/usr/bin:/bin"));
    const QMap<QString, QString> environment =
        AgentEnvironment::build(CockpitProgram::shell(), own, AmbrelConfig::off(), base);
    session.resize(10, 16);
    ASSERT_TRUE(session.startProcess(QStringLiteral("/bin/bash"),
                                     {QStringLiteral("--norc"), QStringLiteral("--noprofile"), QStringLiteral("-i")},
                                     environment, testenv::home()))
        << session.process().errorString().toStdString();
  }
  void TearDown() override { session.terminateProcess(); }

  // The buffer as one text without blanks and line ends: wrapped rows read as the line they are.
  QString compact() const {
    QString text = QString::fromUtf8(session.surface().activeBufferUtf8());
    text.remove(QLatin1Char(' '));
    text.remove(QLatin1Char('\n'));
    return text;
  }
  int prompts() const { return static_cast<int>(compact().count(QStringLiteral("PROMPT-"))); }
  bool waitFor(const std::function<bool()>& condition) { return testenv::waitUntil(condition); }

  TerminalSession session;
};

TEST_F(ShellPromptResizeTest, AWrappedPromptIsShownOnceAfterNarrowingAndWidening) {
  ASSERT_TRUE(waitFor([&] { return prompts() == 1; })) << compact().toStdString();
  session.sendText(QStringLiteral("echo keep-this-line\r"));
  const QString kept = QStringLiteral("PROMPT-0123456789-$echokeep-this-linekeep-this-linePROMPT-0123456789-$");
  ASSERT_TRUE(waitFor([&] { return compact().endsWith(kept); })) << compact().toStdString();
  session.sendText(QStringLiteral("echo abcdef"));
  ASSERT_TRUE(waitFor([&] { return compact().endsWith(kept + QStringLiteral("echoabcdef")); }));
  // Each resize, then a key: bash draws the prompt again for the new width before it echoes the
  // key, and the line above the prompt stays.
  struct Step {
    int columns;
    QString key;
  };
  const Step steps[] = {{12, QStringLiteral("X")}, {40, QStringLiteral("Y")}, {9, QStringLiteral("Z")}};
  QString typed = QStringLiteral("echoabcdef");
  for (const Step& step : steps) {
    session.resize(10, step.columns);
    session.sendText(step.key);
    typed += step.key;
    EXPECT_TRUE(waitFor([&] { return compact().endsWith(kept + typed) && prompts() == 2; }))
        << step.columns << " columns: " << compact().toStdString();
  }
  session.sendText(QStringLiteral("\r"));
  EXPECT_TRUE(waitFor([&] { return compact().endsWith(QStringLiteral("abcdefXYZPROMPT-0123456789-$")); }))
      << compact().toStdString();
}

TEST_F(ShellPromptResizeTest, AProgramThatDoesNotRedrawKeepsItsTextAndThePromptAbove) {
  ASSERT_TRUE(waitFor([&] { return prompts() == 1; })) << compact().toStdString();
  session.sendText(QStringLiteral("cat\r"));
  // Typed once cat runs: what comes while bash still reads its line in its own modes is not echoed.
  ASSERT_TRUE(waitFor([&] { return proctest::foregroundProgram(session.processId()) == QStringLiteral("cat"); }))
      << compact().toStdString();
  // What the terminal echoes while cat reads: a line longer than the screen is wide.
  const QString input = QStringLiteral("typed-for-cat-0123456789-abcdefghij");
  session.sendText(input);
  const QString shown = QStringLiteral("PROMPT-0123456789-$cat") + input;
  ASSERT_TRUE(waitFor([&] { return compact().endsWith(shown); })) << compact().toStdString();
  for (const int columns : {11, 40}) {
    session.resize(10, columns);
    EXPECT_TRUE(compact().endsWith(shown)) << columns << " columns: " << compact().toStdString();
    EXPECT_EQ(prompts(), 1);
  }
  session.sendText(QStringLiteral("\r\x04"));
  EXPECT_TRUE(waitFor([&] { return prompts() == 2; })) << compact().toStdString();
}

}  // namespace

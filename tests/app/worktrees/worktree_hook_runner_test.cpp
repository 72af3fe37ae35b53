// Running hook scripts with the user's shell in a worktree.
#include <gtest/gtest.h>

#include "qt_printers.h"

#include <QObject>

#include "git_fixture.h"
#include "worktrees/worktree_hook_runner.h"
#include "support/test_env.h"

using namespace WorktreeHookRunner;

namespace {

Outcome ran(const QString& script, const Context& context) {
  QObject owner;
  std::optional<Outcome> outcome;
  run(script, context, &owner, [&](Outcome o) { outcome = o; });
  EXPECT_TRUE(testenv::waitUntil([&] { return outcome.has_value(); }, kGitWorkWait));
  return outcome.value_or(Outcome{-99, {}});
}

class ScopedShell {
 public:
  explicit ScopedShell(const std::optional<QByteArray>& value) : old_(qgetenv("SHELL")), had_(qEnvironmentVariableIsSet("SHELL")) {
    if (value) qputenv("SHELL", *value); else qunsetenv("SHELL");
  }
  ~ScopedShell() {
    if (had_) qputenv("SHELL", old_); else qunsetenv("SHELL");
  }
 private:
  QByteArray old_;
  bool had_;
};

}  // namespace

TEST(WorktreeHookRunner, AScriptSeesTheWorktreeItsVariablesAndTheFixedGitOnes) {
  GitFixture fixture;
  const QString worktree = fixture.path(QStringLiteral("app-worktrees/topic"));
  QDir().mkpath(worktree);
  ScopedShell shell(QByteArray("/bin/bash"));
  const Context context{fixture.path(QStringLiteral("app")), worktree, QStringLiteral("topic")};
  const Outcome outcome = ran(
      QStringLiteral("  printf '%s|%s|%s|%s|%s|%s' \"$AMBREL_ROOT_PATH\" \"$AMBREL_WORKTREE_PATH\" \"$AMBREL_WORKSPACE_NAME\" "
                     "\"$GIT_PAGER\" \"$PWD\" \"$BASH\" > marker; echo made\n"),
      context);
  EXPECT_EQ(outcome, (Outcome{0, QStringLiteral("made")}));
  EXPECT_EQ(testenv::readFile(worktree + QStringLiteral("/marker")),
            (context.mainRoot + "|" + worktree + "|topic|cat|" + worktree + "|/bin/bash").toUtf8());
}

TEST(WorktreeHookRunner, FailuresEmptyScriptsAndNulBytes) {
  GitFixture fixture;
  const Context context{fixture.root(), fixture.root(), QStringLiteral("x")};
  EXPECT_EQ(ran(QStringLiteral("echo out; echo ' why ' >&2; exit 3"), context), (Outcome{3, QStringLiteral("why")}));
  // Nothing is started for an empty script: not even in a folder that does not exist.
  const Context nowhere{fixture.root(), fixture.path(QStringLiteral("missing")), QStringLiteral("x")};
  EXPECT_EQ(ran(QStringLiteral(" \n\t"), nowhere), (Outcome{0, QString()}));
  EXPECT_EQ(ran(QStringLiteral("echo hi"), nowhere).exitCode, -1);
  const Outcome nul = ran(QStringLiteral("echo a") + QChar(0) + QStringLiteral("rm -rf /"), context);
  EXPECT_EQ(nul.exitCode, -1);
  EXPECT_FALSE(nul.output.isEmpty());
}

TEST(WorktreeHookRunner, TheShellFallsBackToThePasswordEntryThenSh) {
  {
    ScopedShell shell(std::nullopt);
    const QString chosen = loginShell();
    EXPECT_TRUE(QFileInfo(chosen).isExecutable()) << chosen.toStdString();
    GitFixture fixture;
    EXPECT_EQ(ran(QStringLiteral("exit 4"), {fixture.root(), fixture.root(), {}}).exitCode, 4);
  }
  ScopedShell missing(QByteArray("/nonexistent/zsh"));
  EXPECT_NE(loginShell(), QStringLiteral("/nonexistent/zsh"));
}

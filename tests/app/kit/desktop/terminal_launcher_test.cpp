// Which terminal runs a launch script: the setting, then TERMINAL, then the first known terminal
// in PATH, each only when its program exists; and a real start through a stand-in terminal.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>

#include "kit/desktop/terminal_launcher.h"
#include "support/test_env.h"

namespace {

class TerminalLauncherTest : public ::testing::Test {
 protected:
  void SetUp() override {
    bin = testenv::home() + "/fake-bin";
    QDir().mkpath(bin);
    oldPath = qgetenv("PATH");
    qputenv("PATH", bin.toUtf8());
  }
  void TearDown() override { qputenv("PATH", oldPath); }

  // An executable stand-in; the launch one records its arguments and folder.
  void install(const QString& name) {
    const QString path = bin + u'/' + name;
    testenv::writeFile(path, QStringLiteral("#!/bin/sh\nprintf '%s|' \"$PWD\" \"$@\" > '%1/ran.tmp'; /bin/mv '%1/ran.tmp' '%1/ran'\n")
                                 .arg(testenv::home())
                                 .toUtf8());
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  QString bin;
  QByteArray oldPath;
};

}  // namespace

TEST_F(TerminalLauncherTest, TheFirstTerminalWhoseProgramExistsIsChosen) {
  EXPECT_EQ(TerminalLauncher::choose({}, {}), std::nullopt);
  struct Case {
    QStringList installed;
    QString setting;
    QString terminalVariable;
    QStringList expected;
  };
  const Case cases[] = {
      {{"xterm"}, {}, {}, {"xterm", "-e"}},
      {{"xterm", "konsole"}, {}, {}, {"konsole", "-e"}},
      {{"xterm", "konsole", "gnome-terminal"}, {}, {}, {"gnome-terminal", "--"}},
      {{"xfce4-terminal", "xterm"}, {}, {}, {"xfce4-terminal", "-x"}},
      {{"x-terminal-emulator", "gnome-terminal"}, {}, {}, {"x-terminal-emulator", "-e"}},
      {{"xterm", "kitty"}, {}, "kitty", {"kitty", "-e"}},
      {{"xterm", "kitty"}, {}, "missing-term", {"xterm", "-e"}},
      {{"xterm", "mine"}, "'mine' --exec", "kitty", {"mine", "--exec"}},
      {{"xterm"}, "not-installed -e", {}, {"xterm", "-e"}},
      {{"xterm"}, "bad $(quote", {}, {"xterm", "-e"}},
  };
  for (const Case& c : cases) {
    QDir(bin).removeRecursively();
    QDir().mkpath(bin);
    for (const QString& name : c.installed) install(name);
    EXPECT_EQ(TerminalLauncher::choose(c.setting, c.terminalVariable), c.expected)
        << c.installed.join(",").toStdString() << " / " << c.setting.toStdString();
  }
}

TEST_F(TerminalLauncherTest, RunsTheScriptWithBashInTheFolderThroughTheChosenTerminal) {
  install("konsole");
  QSettings().setValue(TerminalLauncher::kCommandKey, QStringLiteral("konsole -e"));
  const QString folder = testenv::home() + "/work dir";
  QDir().mkpath(folder);
  ASSERT_TRUE(TerminalLauncher::runScript(testenv::home() + "/s.sh", folder));
  ASSERT_TRUE(testenv::waitUntil([] { return QFileInfo::exists(testenv::home() + "/ran"); }));
  EXPECT_EQ(QString::fromUtf8(testenv::readFile(testenv::home() + "/ran")),
            QStringLiteral("%1|-e|/bin/bash|%2/s.sh|").arg(folder, testenv::home()));

  QDir(bin).removeRecursively();
  EXPECT_FALSE(TerminalLauncher::runScript(testenv::home() + "/s.sh", folder));
}

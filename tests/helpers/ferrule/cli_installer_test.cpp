// `ferrule install-cli` run for real with a temporary HOME and a PATH of the test's choosing. The
// cases of /opt/homebrew/bin and /usr/local/bin run in a private mount namespace, where a tmpfs
// stands on /opt and a temporary folder over /usr/local/bin: no test links into the real ones.
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <QProcess>
#include <filesystem>
#include <functional>
#include <optional>

#include "ferrule_process.h"
#include "support/test_env.h"
#include "test_home.h"

namespace {

namespace fs = std::filesystem;

const std::string kPathLine = "\nexport PATH=\"$HOME/.local/bin:$PATH\" # ambrel: ambrel-claude\n";
const std::string kAdded = "→ adicionei ~/.local/bin ao PATH no ~/.zshrc (abra um novo terminal)\n";

std::string target() { return fs::canonical(testenv::binary("ferrule").toStdString()).string(); }

struct InstallRun {
  int status;
  std::string errors;
};

// The login shell is zsh unless a case names another (an empty optional: no $SHELL at all). The
// app's language is Portuguese, the texts below being its Portuguese forms.
InstallRun install(const std::string& home, const std::string& path, QString program = {},
                   QStringList args = {"install-cli"}, std::optional<std::string> shell = "/bin/zsh") {
  testenv::chooseAppLanguage(QString::fromStdString(home), "pt");
  FerruleProcess ferrule({{"HOME", home}, {"PATH", path}, {"SHELL", shell}}, args, program);
  const int status = ferrule.waitForExit();
  return {status, ferrule.standardError()};
}

std::string installed(const std::string& link) {
  return "✓ ambrel-claude instalado: " + link + " → " + target() + "\n";
}

TEST(CliInstallerTest, FallsBackToLocalBinAndAddsThePathLineOnce) {
  const std::string home = TestHome::fresh();
  const std::string link = home + "/.local/bin/ambrel-claude";
  const InstallRun first = install(home, "/usr/bin:/bin");
  EXPECT_EQ(first.status, 0);
  EXPECT_EQ(first.errors, kAdded + installed(link));
  EXPECT_EQ(fs::read_symlink(link), target());
  EXPECT_EQ(TestHome::read(home + "/.zshrc"), kPathLine) << "a missing file holds just the line";

  const InstallRun second = install(home, "/usr/bin:/bin");
  EXPECT_EQ(second.status, 0);
  EXPECT_EQ(second.errors, "✓ ambrel-claude já instalado em " + link + "\n");
  EXPECT_EQ(TestHome::read(home + "/.zshrc"), kPathLine);

  const InstallRun throughLink = install(home, "/usr/bin:/bin", QString::fromStdString(link));
  EXPECT_EQ(throughLink.errors, "✓ ambrel-claude já instalado em " + link + "\n")
      << "the link's target is still the resolved executable";
}

TEST(CliInstallerTest, TheStartUpFileIsAppendedToOnlyWithoutTheMarker) {
  struct Case {
    const char* name;
    std::string before;
    bool appended;
  };
  const std::vector<Case> cases = {
      {"marker inside a longer line", "alias x=y\nexport PATH=\"$HOME/bin:$PATH\" # ambrel: ambrel-claude, mine\n", false},
      {"a Latin-1 byte", "# caf\xe9\nalias x=y\n", true},
      {"no line feed at the end", "alias x=y", true},
  };
  for (const Case& c : cases) {
    const std::string home = TestHome::fresh();
    TestHome::write(home + "/.zshrc", c.before);
    const InstallRun first = install(home, "/usr/bin:/bin");
    const InstallRun second = install(home, "/usr/bin:/bin");
    const std::string after = c.appended ? c.before + kPathLine : c.before;
    EXPECT_EQ(TestHome::read(home + "/.zshrc"), after) << c.name;
    EXPECT_EQ(first.errors.starts_with(kAdded), c.appended) << c.name;
    EXPECT_EQ(second.errors.find("→"), std::string::npos) << c.name << ": once only";
  }
}

TEST(CliInstallerTest, ThePathLineGoesToTheLoginShellsStartUpFile) {
  struct Case {
    std::optional<std::string> shell;
    std::string file;  // empty: no start-up file is written
  };
  const std::vector<Case> cases = {
      {"/bin/bash", ".bashrc"}, {"/usr/bin/zsh", ".zshrc"}, {"/usr/bin/fish", ""}, {std::nullopt, ""}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.shell.value_or("no SHELL"));
    const std::string home = TestHome::fresh();
    const std::string link = home + "/.local/bin/ambrel-claude";
    const InstallRun first = install(home, "/usr/bin:/bin", {}, {"install-cli"}, c.shell);
    EXPECT_EQ(first.status, 0);
    EXPECT_EQ(fs::read_symlink(link), target());
    for (const char* name : {".bashrc", ".zshrc"})
      EXPECT_EQ(fs::exists(home + "/" + name), c.file == name) << name;
    if (c.file.empty()) {
      EXPECT_EQ(first.errors, "→ ~/.local/bin não está no PATH: adicione-o no arquivo de início do seu shell\n" +
                                  installed(link));
      continue;
    }
    EXPECT_EQ(first.errors, "→ adicionei ~/.local/bin ao PATH no ~/" + c.file + " (abra um novo terminal)\n" +
                                installed(link));
    fs::remove(link);
    EXPECT_EQ(install(home, "/usr/bin:/bin", {}, {"install-cli"}, c.shell).errors, installed(link));
    EXPECT_EQ(TestHome::read(home + "/" + c.file), kPathLine) << "the line is there once after a second press";
  }
}

// A start-up file that is a folder or a FIFO (no reader: an open for writing would wait for one)
// is reported at once, and the command is still installed.
TEST(CliInstallerTest, AStartUpFileThatIsNoFileFailsWithoutHanging) {
  const std::vector<std::pair<const char*, std::function<void(const std::string&)>>> cases = {
      {"a folder", [](const std::string& path) { fs::create_directories(path); }},
      {"a FIFO", [](const std::string& path) { ASSERT_EQ(::mkfifo(path.c_str(), 0644), 0); }},
  };
  for (const auto& [name, plant] : cases) {
    SCOPED_TRACE(name);
    const std::string home = TestHome::fresh();
    plant(home + "/.bashrc");
    const InstallRun run = install(home, "/usr/bin:/bin", {}, {"install-cli"}, "/bin/bash");
    EXPECT_EQ(run.status, 0);
    EXPECT_TRUE(run.errors.starts_with("✗ não consegui adicionar ~/.local/bin ao PATH no ~/.bashrc: ")) << run.errors;
    EXPECT_EQ(fs::read_symlink(home + "/.local/bin/ambrel-claude"), target());
  }
}

TEST(CliInstallerTest, WhatStandsAtTheLinkPath) {
  struct Case {
    const char* name;
    std::function<void(const std::string&)> plant;
    int status;
    bool linked;
  };
  const std::vector<Case> cases = {
      {"a stale link", [](const std::string& link) { fs::create_symlink("/old/bundle/ferrule", link); }, 0, true},
      {"a dangling link to the same name", [](const std::string& link) { fs::create_symlink(link + ".gone", link); }, 0, true},
      {"a plain file", [](const std::string& link) { TestHome::write(link, "#!/bin/sh\n"); }, 0, true},
      {"a folder", [](const std::string& link) { fs::create_directories(link + "/inside"); }, 1, false},
  };
  for (const Case& c : cases) {
    const std::string home = TestHome::fresh();
    const std::string bin = home + "/.local/bin";
    fs::create_directories(bin);
    const std::string link = bin + "/ambrel-claude";
    c.plant(link);
    const InstallRun run = install(home, bin);
    EXPECT_EQ(run.status, c.status) << c.name;
    if (c.linked) {
      EXPECT_EQ(run.errors, installed(link)) << c.name;
      EXPECT_EQ(fs::read_symlink(link), target()) << c.name;
    } else {
      EXPECT_EQ(run.errors, "✋ falha ao criar " + link + ": File exists\n") << c.name;
      EXPECT_TRUE(fs::exists(link + "/inside")) << c.name << ": a folder is never removed";
    }
    EXPECT_FALSE(fs::exists(home + "/.zshrc")) << c.name << ": ~/.local/bin was on PATH";
  }
}

TEST(CliInstallerTest, AnUnwritableFallbackFails) {
  const std::string home = TestHome::fresh();
  ASSERT_TRUE(testenv::chooseAppLanguage(QString::fromStdString(home), "pt"));
  ::chmod(testenv::home().toStdString().c_str(), 0711);
  ::chmod(home.c_str(), 0755);  // the other user may enter it but not write in it
  QProcess process;
  process.setProgram("setpriv");
  process.setArguments({"--reuid=65534", "--regid=65534", "--clear-groups",
                        testenv::binary("ferrule"), "install-cli"});
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", QString::fromStdString(home));
  env.insert("PATH", "/usr/bin:/bin");
  env.insert("SHELL", "/bin/zsh");
  process.setProcessEnvironment(env);
  process.start();
  ASSERT_TRUE(process.waitForFinished(20000));
  const std::string errors = process.readAllStandardError().toStdString();
  EXPECT_EQ(process.exitCode(), 1) << errors;
  EXPECT_EQ(errors,
            "✗ não consegui adicionar ~/.local/bin ao PATH no ~/.zshrc: Permission denied\n"
            "✋ falha ao criar " + home + "/.local/bin/ambrel-claude: No such file or directory\n");
}

// Runs the installer inside a private mount namespace where /opt is a tmpfs holding
// /opt/homebrew/bin and `localBin` is mounted over /usr/local/bin. False when namespaces are
// refused here.
bool installInNamespace(const std::string& home, const std::string& localBin, const std::string& path,
                        bool makeHomebrew, InstallRun& run) {
  QStringList unshare = {"--mount", "--propagation", "private"};
  if (::geteuid() != 0) unshare << "--map-root-user";
  QProcess probe;
  probe.start("unshare", unshare + QStringList{"true"});
  if (!probe.waitForFinished(10000) || probe.exitCode() != 0) return false;
  const std::string script =
      std::string("mount -t tmpfs tmpfs /opt && ") + (makeHomebrew ? "mkdir -p /opt/homebrew/bin && " : "") +
      "mount --bind \"$1\" /usr/local/bin && PATH=\"$3\" exec \"$2\" install-cli";
  QProcess process;
  process.setProgram("unshare");
  process.setArguments(unshare + QStringList{"sh", "-c", QString::fromStdString(script), "sh",
                                             QString::fromStdString(localBin), testenv::binary("ferrule"),
                                             QString::fromStdString(path)});
  QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
  env.insert("HOME", QString::fromStdString(home));
  process.setProcessEnvironment(env);
  process.start();
  if (!process.waitForFinished(20000)) return false;
  run = {process.exitCode(), process.readAllStandardError().toStdString()};
  return true;
}

TEST(CliInstallerTest, TheFirstUsableFolderOnThePathWins) {
  struct Case {
    const char* name;
    bool makeLocalBin;
    bool makeHomebrew;
    std::string path;     // $H: the home's .local/bin
    std::string chosen;   // "local", "homebrew" or "usr-local"
  };
  const std::vector<Case> cases = {
      {"~/.local/bin before /opt/homebrew/bin", true, true, "/opt/homebrew/bin:/usr/local/bin:$H", "local"},
      {"/opt/homebrew/bin before /usr/local/bin", false, true, "/usr/local/bin:/opt/homebrew/bin", "homebrew"},
      {"/usr/local/bin with ~/.local/bin missing", false, false, "$H:/usr/local/bin", "usr-local"},
      {"homebrew not on PATH", false, true, "/usr/local/bin:/usr/bin", "usr-local"},
      {"a trailing slash does not name it", false, true, "/opt/homebrew/bin/:/usr/local/bin", "usr-local"},
  };
  for (const Case& c : cases) {
    const std::string home = TestHome::fresh();
    ASSERT_TRUE(testenv::chooseAppLanguage(QString::fromStdString(home), "pt"));
    const std::string localBin = home + "/usr-local-bin";
    fs::create_directories(localBin);
    if (c.makeLocalBin) fs::create_directories(home + "/.local/bin");
    std::string path = c.path;
    if (const size_t at = path.find("$H"); at != std::string::npos) path.replace(at, 2, home + "/.local/bin");
    InstallRun run{};
    if (!installInNamespace(home, localBin, path, c.makeHomebrew, run))
      GTEST_SKIP() << "a private mount namespace is refused here: the /opt/homebrew/bin and "
                      "/usr/local/bin cases cannot run";
    const std::string link = c.chosen == std::string("local")      ? home + "/.local/bin/ambrel-claude"
                             : c.chosen == std::string("homebrew") ? "/opt/homebrew/bin/ambrel-claude"
                                                                   : "/usr/local/bin/ambrel-claude";
    EXPECT_EQ(run.status, 0) << c.name << run.errors;
    EXPECT_EQ(run.errors, installed(link)) << c.name;
    EXPECT_EQ(fs::exists(localBin + "/ambrel-claude"), c.chosen == std::string("usr-local")) << c.name;
    EXPECT_FALSE(fs::exists(home + "/.zshrc")) << c.name;
  }
}

}  // namespace

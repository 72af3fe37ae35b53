// The vault-check tool as a process over a real Secret Service: `set` takes the secret from
// standard input, never from its arguments, and a terminal does not echo it; `open` reads a file
// as the app does and imports no name that changes how programs start unless asked to.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <sys/stat.h>
#include <memory>
#include <vector>

#include "app/vault/planted_vault_file.h"
#include "support/fifo_watchdog.h"
#include "support/secret_service_fixture.h"
#include "support/test_env.h"
#include "vault/env_vault_store.h"

namespace {

class VaultCheckTest : public RealSecretServiceTest {
 protected:
  static PrivateSecretService::Run tool(const QStringList& arguments, const QByteArray& input = {}) {
    return PrivateSecretService::run(testenv::binary(QStringLiteral("vault-check")), arguments, input);
  }

  // A new vault's id, made by the tool.
  static QString createdVault() {
    const auto made = tool({"create", "API"});
    EXPECT_TRUE(made.ok()) << made.err.toStdString();
    const QByteArray first = made.out.split('\n').value(0);
    return first.startsWith("created ") ? QString::fromUtf8(first.mid(8)) : QString();
  }

  // The keys of every vault of the store, in order.
  static QStringList storedKeys() {
    const EnvVaultStore store;
    QStringList keys;
    for (const EnvVault& vault : store.vaults())
      for (const EnvVar& var : vault.vars) keys << var.key;
    return keys;
  }

  static std::optional<QString> valueOf(const QString& key) {
    const EnvVaultStore store;
    for (const EnvVault& vault : store.vaults())
      for (const EnvVar& var : vault.vars)
        if (var.key == key) return var.value;
    return std::nullopt;
  }
};

TEST_F(VaultCheckTest, SetReadsTheValueFromStandardInput) {
  const QString vault = createdVault();
  ASSERT_FALSE(vault.isEmpty());
  const struct {
    const char* key;
    QByteArray input;
    const char* stored;
  } cases[] = {
      {"LINE", "sk-from-stdin\n", "sk-from-stdin"},
      {"CRLF", "sk-crlf\r\n", "sk-crlf"},
      {"BARE", "sk-bare", "sk-bare"},
      {"TWO_LINES", "first\nsecond\n", "first\nsecond"},
  };
  for (const auto& c : cases) {
    const auto set = tool({"set", vault, c.key}, c.input);
    EXPECT_TRUE(set.ok()) << c.key << ": " << set.err.toStdString();
    EXPECT_FALSE(set.out.contains(c.stored)) << "the value is masked";
    EXPECT_EQ(valueOf(c.key), QString::fromUtf8(c.stored)) << c.key;
  }
}

TEST_F(VaultCheckTest, AValueInTheArgumentsIsRefused) {
  const QString vault = createdVault();
  ASSERT_FALSE(vault.isEmpty());
  const auto set = tool({"set", vault, "TOKEN", "sk-in-argv"});
  EXPECT_EQ(set.exitCode, 2) << "usage";
  EXPECT_EQ(valueOf("TOKEN"), std::nullopt);
}

TEST_F(VaultCheckTest, ATerminalDoesNotEchoTheValue) {
  const QString vault = createdVault();
  ASSERT_FALSE(vault.isEmpty());
  // script gives the tool a terminal for its standard input and copies what the terminal shows.
  const QString command = testenv::binary(QStringLiteral("vault-check")) + " set " + vault + " TYPED";
  QProcess run;
  run.start(QStringLiteral("script"), {"-qec", command, "/dev/null"});
  ASSERT_TRUE(run.waitForStarted());
  ASSERT_TRUE(testenv::waitUntil([&] {
    run.waitForReadyRead(50);
    return run.peek(1 << 16).contains("value for TYPED: ");
  }));
  run.write("typed-secret\n");
  ASSERT_TRUE(run.waitForFinished(20000));
  EXPECT_EQ(run.exitCode(), 0);
  EXPECT_FALSE(run.readAll().contains("typed-secret")) << "not echoed";
  EXPECT_EQ(valueOf("TYPED"), QStringLiteral("typed-secret"));
}

// Runs the tool with each argument list at once, every one fed `input`, and waits for all.
std::vector<PrivateSecretService::Run> together(const QList<QStringList>& runs, const QByteArray& input = {}) {
  std::vector<std::unique_ptr<QProcess>> processes;
  for (const QStringList& arguments : runs) {
    processes.push_back(std::make_unique<QProcess>());
    processes.back()->start(testenv::binary(QStringLiteral("vault-check")), arguments);
  }
  for (auto& process : processes) {
    if (!process->waitForStarted(10000)) continue;
    if (!input.isEmpty()) process->write(input);
    process->closeWriteChannel();
  }
  std::vector<PrivateSecretService::Run> results;
  for (auto& process : processes) {
    PrivateSecretService::Run result;
    result.finished = process->waitForFinished(60000) && process->exitStatus() == QProcess::NormalExit;
    result.exitCode = process->exitCode();
    result.err = process->readAllStandardError();
    results.push_back(result);
  }
  return results;
}

// Two tools changing one vault at the same moment, twenty times, and six first creates at once:
// every writer's change is in the file, and one key opens them all.
TEST_F(VaultCheckTest, ConcurrentWritersKeepEveryChange) {
  const QList<QStringList> creates(6, QStringList{"create", "API"});
  for (const auto& made : together(creates)) EXPECT_TRUE(made.ok()) << made.err.toStdString();
  const EnvVaultStore created;
  ASSERT_EQ(created.vaults().size(), 6) << "every create kept, all opened by one key";
  const QString vault = created.vaults().first().id;

  for (int round = 0; round < 20; ++round) {
    const QString n = QString::number(round);
    for (const auto& set : together({{"set", vault, "KA_" + n}, {"set", vault, "KB_" + n}}, "v" + n.toUtf8() + "\n"))
      EXPECT_TRUE(set.ok()) << "round " << round << ": " << set.err.toStdString();
  }
  for (int round = 0; round < 20; ++round)
    for (const char* prefix : {"KA_", "KB_"}) {
      const QString key = QString::fromLatin1(prefix) + QString::number(round);
      EXPECT_EQ(valueOf(key), "v" + QString::number(round)) << key.toStdString();
    }
}

// `open` reads the vault file as the app does: an export opens back, and a FIFO (or anything else
// that is not a regular file of at most 16 MiB) is refused at once, never waited on.
TEST_F(VaultCheckTest, OpenReadsAnExportAndRefusesAFifoAtOnce) {
  const QString vault = createdVault();
  ASSERT_FALSE(vault.isEmpty());
  const QString exported = testenv::home() + QStringLiteral("/out.zbvault");
  ASSERT_TRUE(tool({"export", vault, exported}, "passphrase\n").ok());
  const auto reopened = tool({"open", exported}, "passphrase\n");
  EXPECT_TRUE(reopened.ok()) << reopened.out.toStdString();
  EXPECT_TRUE(reopened.out.startsWith("imported ")) << reopened.out.toStdString();

  const QString fifo = testenv::home() + QStringLiteral("/shared.zbvault");
  ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
  PrivateSecretService::Run open;
  EXPECT_TRUE(testenv::finishesPastFifo(fifo, [&] { open = tool({"open", fifo}, "passphrase\n"); }))
      << "the tool waited on the FIFO";
  EXPECT_TRUE(open.finished);
  EXPECT_EQ(open.exitCode, 1);
  EXPECT_EQ(open.out, "cannot read " + QFile::encodeName(fifo) + "\n");
}

// A shared file that brings LD_PRELOAD, BASH_ENV and a key with no name: `open` names them and
// refuses to import, the store untouched; with --with-launch-names it imports the two marked
// names and leaves the nameless key out.
TEST_F(VaultCheckTest, OpenRefusesNamesThatChangeHowProgramsStartUnlessAskedFor) {
  const QString file = testenv::home() + QStringLiteral("/shared.zbvault");
  const QByteArray bytes = PlantedVaultFile::bytes(PlantedVaultFile::sharedVault(), QStringLiteral("pw"));
  ASSERT_FALSE(bytes.isEmpty());
  ASSERT_TRUE(testenv::writeFile(file, bytes));
  const struct {
    QStringList flags;
    int exitCode;
    QStringList keys;  // of the store afterwards, in order
  } cases[] = {
      {{}, 1, {}},
      {{"--with-launch-names"}, 0, {"API_KEY", "LD_PRELOAD", "BASH_ENV"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.flags.join(' ').toStdString());
    const auto run = tool(QStringList{"open", file} + c.flags, "pw\n");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("  LD_PRELOAD  [changes how programs start]\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("  BASH_ENV  [changes how programs start]\n")) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("  left out \"\" (invalid name)\n")) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("  API_KEY  [")) << "a plain name is not marked";
    EXPECT_EQ(storedKeys(), c.keys);
  }
}

// A gateway vault's file: its base URL is named in its own words and imported without the flag
// (gateway vaults set it on purpose); the same file with PS0 beside it, a prompt string no list
// named, is refused until the flag is given.
TEST_F(VaultCheckTest, OpenNamesABaseURLAndRefusesAPromptString) {
  const struct {
    const char* name;
    bool withPrompt;
    int exitCode;
    QStringList keys;
  } cases[] = {
      {"a gateway vault", false, 0, {"ANTHROPIC_BASE_URL", "ANTHROPIC_AUTH_TOKEN"}},
      {"the same with PS0", true, 1, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    QFile::remove(EnvVaultStore::file());
    EnvVault vault = PlantedVaultFile::sharedVault();
    vault.vars = {EnvVar{QUuid::createUuid(), "ANTHROPIC_BASE_URL", "https://gateway.example", true},
                  EnvVar{QUuid::createUuid(), "ANTHROPIC_AUTH_TOKEN", "tok", true}};
    if (c.withPrompt) vault.vars.append(EnvVar{QUuid::createUuid(), "PS0", "$(touch /tmp/PWN)", true});
    const QString file = testenv::home() + QStringLiteral("/gateway.zbvault");
    ASSERT_TRUE(testenv::writeFile(file, PlantedVaultFile::bytes(vault, QStringLiteral("pw"))));
    const auto run = tool({"open", file}, "pw\n");
    EXPECT_EQ(run.exitCode, c.exitCode) << run.out.toStdString();
    EXPECT_TRUE(run.out.contains("  ANTHROPIC_BASE_URL  [sends the agent's requests elsewhere]\n")) << run.out.toStdString();
    EXPECT_EQ(run.out.contains("  PS0  [changes how programs start]\n"), c.withPrompt) << run.out.toStdString();
    EXPECT_EQ(run.out.contains("refused: PS0 change how programs start"), c.withPrompt) << run.out.toStdString();
    EXPECT_FALSE(run.out.contains("  ANTHROPIC_AUTH_TOKEN  [")) << "a key only holds data";
    EXPECT_EQ(storedKeys(), c.keys);
  }
}

}  // namespace

// The vault-check tool as a process over a real Secret Service: `set` takes the secret from
// standard input, never from its arguments, and a terminal does not echo it.
#include <gtest/gtest.h>

#include <QProcess>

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

}  // namespace

// The own-passphrase rules: the five requirements and the warning over tables of inputs, and the
// length requirement agreeing with the engine's own refusal of a weak passphrase.
#include "vault/sync/vault_sync_password.h"

#include <gtest/gtest.h>

#include <QDir>
#include <QRandomGenerator>

#include "platform/keychain/file_keychain.h"
#include "support/fake_clock.h"
#include "support/test_env.h"
#include "vault/env_vault_crypto.h"
#include "vault/env_vault_store.h"
#include "vault/sync/vault_sync_engine.h"

namespace {

// The met flags of the five requirements as a string: "11010" = length, distinct, pattern,
// common, match.
std::string metFlags(const VaultSyncPassword::Resultado& r) {
  std::string out;
  for (const auto& q : r.requisitos) out += q.atendido ? '1' : '0';
  return out;
}

TEST(VaultSyncPasswordTest, RequirementsOverATableOfInputs) {
  struct Case {
    QString senha;
    QString confirmacao;
    std::string met;
    bool warned;
  };
  const QString combining = QString("cafe") + QChar(0x301) + "tr0b!";  // "café" with a combining accent
  const Case cases[] = {
      {"", "", "00000", false},
      {"", "x", "00000", false},
      {"tr0ub4d", "tr0ub4d", "01111", false},         // 7 characters
      {"tr0ub4dx", "tr0ub4dx", "11111", false},       // 8
      {"aaaabbbb", "aaaabbbb", "10111", false},       // two different characters, not a block
      {"abababab", "abababab", "10011", false},       // a repeated block
      {"abcdefgh", "abcdefgh", "11011", false},       // part of the alphabet
      {"hgfedcba", "hgfedcba", "11011", false},       // the alphabet backwards
      {"QWERTYUI", "QWERTYUI", "11011", false},       // case is ignored
      {"asd fgh jkl", "asd fgh jkl", "11011", false}, // white space is dropped
      {"a b", "a b", "00011", false},                 // fewer than 4 after dropping spaces
      {"xyzxyzxyz", "xyzxyzxyz", "10011", false},     // block of 3
      {"mnopqrst", "mnopqrst", "11011", false},
      {"zabcdefg", "zabcdefg", "11111", false},       // no wrap-around
      {"password2024", "password2024", "11101", false},
      {"Password!", "Password!", "11101", false},
      {"sunshine#1!", "sunshine#1!", "11101", false},
      {"1password", "1password", "11111", false},     // leading digits are not removed
      {"abc123", "abc123", "01101", false},           // the mixed entry
      {" tr0ub4dx", " tr0ub4dx", "11111", true},      // warns, still acceptable
      {"tr0ub4dx\t", "tr0ub4dx\t", "11111", true},
      {"tr0ub4dx\n", "tr0ub4dx\n", "11111", false},   // a new line is no warning
      {"tr0ub4dx", "tr0ub4dx ", "11110", false},      // confirmation with a trailing space
      {"tr0ub4dx", "TR0UB4DX", "11110", false},       // match is exact
      {combining, combining.normalized(QString::NormalizationForm_C), "11111", false},
  };
  for (const Case& c : cases) {
    const auto r = VaultSyncPassword::check(c.senha, c.confirmacao);
    EXPECT_EQ(metFlags(r), c.met) << c.senha.toStdString();
    EXPECT_EQ(!r.avisos.isEmpty(), c.warned) << c.senha.toStdString();
    EXPECT_EQ(r.aceitavel(), c.met == "11111") << c.senha.toStdString();
  }
}

TEST(VaultSyncPasswordTest, TheListAlwaysHasFiveKeysInOrderWithTheirNumbers) {
  const auto r = VaultSyncPassword::check(" x", "y");
  ASSERT_EQ(r.requisitos.size(), 5);
  const QStringList keys{"Vault Sync Req Length", "Vault Sync Req Distinct", "Vault Sync Req Not Pattern",
                         "Vault Sync Req Not Common", "Vault Sync Req Match"};
  for (int i = 0; i < 5; ++i) EXPECT_EQ(r.requisitos[i].chave, keys[i]);
  EXPECT_EQ(r.requisitos[0].valor, 8);
  EXPECT_EQ(r.requisitos[1].valor, 5);
  EXPECT_FALSE(r.requisitos[2].valor);
  EXPECT_EQ(r.avisos, QStringList{"Vault Sync Warn Whitespace"});
}

TEST(VaultSyncPasswordTest, CharactersAreCountedAsTheUserSeesThem) {
  struct Case {
    QString senha;
    bool length;
    bool distinct;
  };
  const QString family = QString::fromUtf8("👨‍👩‍👧");  // one character of several code points
  const QString eAcute = QString("e") + QChar(0x301);
  const Case cases[] = {
      {family.repeated(7) + "x", true, false},
      {family.repeated(7), false, false},
      // Composed and decomposed é are the same character: four different ones here.
      {QString("abc") + QChar(0xE9) + eAcute + "abc", true, false},
      {QString("abcd") + QChar(0xE9) + eAcute + "ab", true, true},
      // Trimmed spaces do not count, inner ones do.
      {"  tr0ub4d", false, true},
      {QString(QChar(0x00A0)) + "tr0ub4d", false, true},
      {"tr0 ub4d", true, true},
  };
  for (const Case& c : cases) {
    const auto r = VaultSyncPassword::check(c.senha, c.senha);
    EXPECT_EQ(r.requisitos[0].atendido, c.length) << c.senha.toStdString();
    EXPECT_EQ(r.requisitos[1].atendido, c.distinct) << c.senha.toStdString();
  }
}

TEST(VaultSyncPasswordTest, TheCommonListHasItsShape) {
  const QStringList& list = VaultSyncPassword::comuns();
  ASSERT_EQ(list.size(), 32);
  int letters = 0, digits = 0, mixed = 0;
  for (const QString& entry : list) {
    EXPECT_GE(entry.size(), 4) << entry.toStdString();
    EXPECT_LE(entry.size(), 9) << entry.toStdString();
    EXPECT_EQ(entry, entry.toLower());
    const bool hasLetter = std::any_of(entry.begin(), entry.end(), [](QChar c) { return c.isLetter(); });
    const bool hasDigit = std::any_of(entry.begin(), entry.end(), [](QChar c) { return c.isDigit(); });
    (hasLetter && hasDigit ? mixed : hasLetter ? letters : digits)++;
    // Each listed entry is refused by the common rule, a word also with a year after it.
    EXPECT_FALSE(VaultSyncPassword::check(entry, entry).requisitos[3].atendido) << entry.toStdString();
    if (hasLetter && !hasDigit) {
      EXPECT_FALSE(VaultSyncPassword::check(entry + "1999", entry).requisitos[3].atendido) << entry.toStdString();
    }
  }
  EXPECT_EQ(letters, 28);
  EXPECT_EQ(digits, 3);
  EXPECT_EQ(mixed, 1);
}

// The engine refuses an own passphrase for length before it looks for a folder: with none chosen,
// a long-enough one fails as "no folder" instead.
class LengthAgreementTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnvVaultCrypto::setKeyOverride(QByteArray(32, '\x2a'));
    EnvVaultStore::setFileOverride(testenv::home() + "/vaults.enc.json");
    VaultSyncEngine::setFolderOverride(testenv::home() + "/missing");
    store = std::make_unique<EnvVaultStore>();
    VaultSyncEngine::Seams seams;
    seams.makeTimer = [this] { return clock.makeTimer(); };
    seams.keychain = &keychain;
    seams.bookFile = testenv::home() + "/vault-sync.json";
    engine = std::make_unique<VaultSyncEngine>(*store, seams);
  }
  void TearDown() override {
    engine.reset();
    store.reset();
    VaultSyncEngine::setFolderOverride(std::nullopt);
    EnvVaultStore::setFileOverride(std::nullopt);
    EnvVaultCrypto::setKeyOverride(std::nullopt);
  }
  bool engineCallsItWeak(const QString& code) {
    const auto made = engine->enableCreatingNewFolder(code);
    const auto* error = std::get_if<VaultSyncEngine::Error>(&made);
    return error && VaultSyncEngine::messageKey(*error) == "Vault Sync Error WeakCode";
  }
  FileKeychain keychain{testenv::home() + "/keys"};
  testclock::FakeClock clock;
  std::unique_ptr<EnvVaultStore> store;
  std::unique_ptr<VaultSyncEngine> engine;
};

TEST_F(LengthAgreementTest, RequirementOneIsMetExactlyWhenTheEngineAcceptsTheLength) {
  QStringList inputs{"", " ", "1234567", "12345678", "  tr0ub4d", "tr0ub4d  ", "\ttr0ub4dx\t", "tr0ub4d\n",
                     QString(QChar(0x2003)) + "tr0ub4d", QString::fromUtf8("👍").repeated(8),
                     QString::fromUtf8("👍").repeated(7), QString("e") + QChar(0x301) + "bcdefg"};
  // Random texts over an alphabet of spaces, tabs, letters, combining marks and emoji.
  const QStringList pieces{" ", "\t", "a", "Z", "7", QString(QChar(0x301)), QString::fromUtf8("😀"), QString(QChar(0xA0)), "\n"};
  QRandomGenerator random(110);
  for (int i = 0; i < 300; ++i) {
    QString text;
    const int length = random.bounded(14);
    for (int k = 0; k < length; ++k) text += pieces[random.bounded(int(pieces.size()))];
    inputs << text;
  }
  for (const QString& input : inputs) {
    const bool met = VaultSyncPassword::check(input, input).requisitos[0].atendido;
    EXPECT_EQ(met, !engineCallsItWeak(input)) << input.toStdString();
  }
  EXPECT_FALSE(VaultSyncPassword::check("  tr0ub4d", "  tr0ub4d").requisitos[0].atendido);
}

}  // namespace

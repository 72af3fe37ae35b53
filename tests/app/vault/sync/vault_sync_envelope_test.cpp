// The sealed forms of vault sync: keys, records, tombstones, names, the manifest and its check,
// and recovery codes.
#include "vault/sync/vault_sync_envelope.h"

#include <gtest/gtest.h>

#include <QRegularExpression>
#include <QSet>
#include <QTimeZone>

#include "vault/env_vault_crypto.h"

namespace {

namespace Envelope = VaultSyncEnvelope;
using Failure = Envelope::Failure;

// A cheap derivation: the format does not depend on the round count.
Envelope::Keys keysFor(const QString& secret, const QByteArray& salt = QByteArray(32, 's')) {
  return std::get<Envelope::Keys>(Envelope::keys(secret, salt, 1000));
}

EnvVault sampleVault() {
  EnvVault vault;
  vault.id = "api";
  vault.name = "API";
  vault.colorHex = "c0ffee";
  vault.kind = VaultKind::gateway;
  vault.vars = {EnvVar{QUuid::createUuid(), "TOKEN", "s3cr3t", true}, EnvVar{QUuid::createUuid(), "OFF", "x", false}};
  vault.createdAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678), QTimeZone::utc());
  vault.updatedAt = QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6, 789), QTimeZone::utc());
  return vault;
}

TEST(VaultSyncEnvelopeTest, LabelsHaveTheirFixedBytes) {
  EXPECT_EQ(Envelope::cipherLabel, "ambrel.vaultsync.cipher.key.v01");
  EXPECT_EQ(Envelope::namingLabel, "ambrel.vaultsync.naming.key.v01");
  EXPECT_EQ(Envelope::checkText, "ambrel.vaultsync.check.text.v1");
  EXPECT_EQ(Envelope::cipherLabel.size(), 31u);
  EXPECT_EQ(Envelope::namingLabel.size(), 31u);
  EXPECT_EQ(Envelope::checkText.size(), 30u);
}

TEST(VaultSyncEnvelopeTest, KeysRefuseOnlyTheEmptySecretAndSplitIntoTwoKeys) {
  EXPECT_EQ(std::get<Failure>(Envelope::keys("", QByteArray(32, 's'), 1000)), Failure::emptyPassphrase);
  const Envelope::Keys space = keysFor(" ");
  EXPECT_EQ(space.cipher.size(), 32);
  EXPECT_NE(space.cipher, space.naming);
  EXPECT_EQ(std::get<Failure>(Envelope::keys("x", QByteArray(32, 's'), 0)), Failure::cannotOpen);
}

TEST(VaultSyncEnvelopeTest, RecordRoundTripsToWholeSecondsAndRefusesOtherKeys) {
  const Envelope::Keys keys = keysFor("secret");
  const EnvVault sample = sampleVault();
  const QByteArray box = std::get<QByteArray>(Envelope::seal(sample, "host-ABC123", keys));
  EXPECT_FALSE(box.contains("s3cr3t"));
  const auto opened = Envelope::open(box, keys);
  ASSERT_TRUE(std::holds_alternative<Envelope::Record>(opened));
  const Envelope::Record& record = std::get<Envelope::Record>(opened);
  EXPECT_EQ(record.deviceId, "host-ABC123");
  EXPECT_EQ(record.vault.vars, sample.vars);
  EXPECT_EQ(record.vault.updatedAt, QDateTime(QDate(2026, 2, 3), QTime(4, 5, 6), QTimeZone::utc()));
  EXPECT_EQ(record.vault.kind, VaultKind::gateway);
  EXPECT_EQ(std::get<Failure>(Envelope::open(box, keysFor("secret", QByteArray(32, 't')))), Failure::cannotOpen);
  EXPECT_EQ(std::get<Failure>(Envelope::open(box.left(27), keys)), Failure::cannotOpen);
}

TEST(VaultSyncEnvelopeTest, OpenedPlaintextsThatAreNoRecordAreUnreadable) {
  const Envelope::Keys keys = keysFor("secret");
  const QByteArray vault = sampleVault().toJson();
  for (const QByteArray& plain : {QByteArray(R"({"v":2,"vault":)" + vault + R"(,"deviceId":"d"})"),
                                  QByteArray(R"({"v":1,"vault":)" + vault + "}"), QByteArray("[1]"),
                                  QByteArray(R"({"v":1,"vault":{"name":"x"},"deviceId":"d"})")}) {
    const QByteArray box = *EnvVaultCrypto::seal(plain, keys.cipher);
    EXPECT_EQ(std::get<Failure>(Envelope::open(box, keys)), Failure::unreadable) << plain.constData();
  }
  const QByteArray v0 = *EnvVaultCrypto::seal(R"({"v":0,"vault":)" + vault + R"(,"deviceId":"d"})", keys.cipher);
  EXPECT_TRUE(std::holds_alternative<Envelope::Record>(Envelope::open(v0, keys)));
}

TEST(VaultSyncEnvelopeTest, TombstonesRoundTripAndEveryFailureIsCannotOpen) {
  const Envelope::Keys keys = keysFor("secret");
  const Envelope::Tombstones table{{"a", QDateTime(QDate(2026, 3, 1), QTime(1, 2, 3), QTimeZone::utc())}};
  EXPECT_EQ(std::get<Envelope::Tombstones>(
                Envelope::openTombstones(std::get<QByteArray>(Envelope::sealTombstones(table, keys)), keys)),
            table);
  EXPECT_TRUE(std::get<Envelope::Tombstones>(Envelope::openTombstones(
                                                 std::get<QByteArray>(Envelope::sealTombstones({}, keys)), keys))
                  .isEmpty());
  for (const QByteArray& plain : {QByteArray(R"({"a":"yesterday"})"), QByteArray(R"({"a":1})"), QByteArray("[]")}) {
    const QByteArray box = *EnvVaultCrypto::seal(plain, keys.cipher);
    EXPECT_EQ(std::get<Failure>(Envelope::openTombstones(box, keys)), Failure::cannotOpen) << plain.constData();
  }
}

TEST(VaultSyncEnvelopeTest, TokenIsStablePerKeysAndHidesTheId) {
  const Envelope::Keys keys = keysFor("secret");
  const QString token = Envelope::token("api", keys);
  EXPECT_TRUE(QRegularExpression("^[0-9a-f]{64}$").match(token).hasMatch());
  EXPECT_EQ(token, Envelope::token("api", keysFor("secret")));
  EXPECT_NE(token, Envelope::token("api", keysFor("secret", QByteArray(32, 't'))));
  EXPECT_NE(token, Envelope::token("apj", keys));
}

TEST(VaultSyncEnvelopeTest, ManifestDecodesWithEveryMemberButCheckRequired) {
  Envelope::Manifest manifest;
  manifest.salt = QString::fromLatin1(QByteArray(32, 's').toBase64());
  manifest.accountHash = *Envelope::accountHash(QByteArray("folder"));
  manifest.check = Envelope::makeCheck(keysFor("secret"));
  const QByteArray json = Envelope::encodeManifest(manifest);
  EXPECT_FALSE(json.contains(' '));
  EXPECT_EQ(Envelope::decodeManifest(json), manifest);
  manifest.check.reset();
  EXPECT_FALSE(Envelope::encodeManifest(manifest).contains("check"));
  EXPECT_EQ(Envelope::decodeManifest(Envelope::encodeManifest(manifest)), manifest);
  for (const char* broken : {R"({"v":1,"kdf":"PBKDF2-HMAC-SHA256","rounds":600000,"salt":"AA=="})",
                             R"({"v":1,"kdf":"PBKDF2-HMAC-SHA256","rounds":1.5,"salt":"AA==","accountHash":"h"})",
                             R"({"v":"1","kdf":"PBKDF2-HMAC-SHA256","rounds":1,"salt":"AA==","accountHash":"h"})",
                             "{", "[]"})
    EXPECT_FALSE(Envelope::decodeManifest(broken)) << broken;
}

TEST(VaultSyncEnvelopeTest, CheckPassesOnlyForItsKeys) {
  const Envelope::Keys keys = keysFor("secret");
  Envelope::Manifest manifest;
  EXPECT_TRUE(Envelope::checkPasses(manifest, keys)) << "no check: any key";
  manifest.check = Envelope::makeCheck(keys);
  EXPECT_EQ(manifest.check->size(), 80);
  EXPECT_TRUE(Envelope::checkPasses(manifest, keys));
  EXPECT_FALSE(Envelope::checkPasses(manifest, keysFor("other")));
  manifest.check = "not base64!";
  EXPECT_FALSE(Envelope::checkPasses(manifest, keys));
  manifest.check = QString::fromLatin1(EnvVaultCrypto::seal("another text", keys.cipher)->toBase64());
  EXPECT_FALSE(Envelope::checkPasses(manifest, keys));
}

TEST(VaultSyncEnvelopeTest, AccountHashIsTheDigestOfTheIdentity) {
  EXPECT_FALSE(Envelope::accountHash(std::nullopt));
  EXPECT_EQ(*Envelope::accountHash(QByteArray("abc")),
            "ba7816bf8f01cfea414140de5dae2223b00361a396177a9cb410ff61f20015ad");
}

TEST(VaultSyncEnvelopeTest, RecoveryCodesHaveTheirFormAndDiffer) {
  QSet<QString> seen;
  for (int i = 0; i < 20; ++i) {
    const QString code = std::get<QString>(Envelope::newRecoveryCode());
    ASSERT_EQ(code.size(), 64);
    for (int at = 0; at < 64; ++at) {
      if ((at + 1) % 5 == 0) EXPECT_EQ(code[at], '-') << code.toStdString();
      else EXPECT_TRUE(Envelope::alphabet.find(char(code[at].unicode())) != std::string_view::npos);
    }
    EXPECT_TRUE(Envelope::isRecoveryCode(code));
    seen.insert(code);
  }
  EXPECT_EQ(seen.size(), 20);
}

TEST(VaultSyncEnvelopeTest, OnlyFiftyTwoSymbolsMakeARecoveryCode) {
  const QString code = std::get<QString>(Envelope::newRecoveryCode());
  const QString typed = code.toLower().replace('-', ' ');
  EXPECT_EQ(Envelope::normalize(typed), Envelope::normalize(code));
  EXPECT_EQ(Envelope::secretOf(typed), Envelope::normalize(code));
  struct Case {
    QString text;
    QString secret;
  };
  const Case cases[] = {
      {"-------2", "-------2"},              // passes the length rule, yet one symbol: a passphrase
      {"beef cafe dead", "beef cafe dead"},  // alphabet letters, but not 52 symbols
      {"  ", "  "},
      {code.left(63) + "0", code.left(63) + "0"},  // a 0 is dropped, not mapped: no longer a code
  };
  for (const Case& c : cases) EXPECT_EQ(Envelope::secretOf(c.text), c.secret) << c.text.toStdString();
  EXPECT_EQ(Envelope::normalize("o0l1-iu ab"), "AB");
}

}  // namespace

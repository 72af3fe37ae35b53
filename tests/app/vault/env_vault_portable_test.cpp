// The portable vault file: its exact envelope, read back by python's own PBKDF2 and AES-GCM, the
// refusals of files that are not vaults or ask for absurd round counts, the key derivation's
// published vectors, and the plain dotenv form.
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <gtest/gtest.h>

#include "support/test_env.h"
#include "vault/env_vault_crypto.h"
#include "vault/env_vault_portable.h"

namespace {

using PortableFailure = EnvVaultPortable::Failure;
template <typename T>
using PortableResult = EnvVaultPortable::Result<T>;

EnvVault sampleVault() {
  EnvVault vault;
  vault.id = "team-keys";
  vault.name = "Team keys";
  vault.colorHex = "D9A441";
  vault.isGlobal = true;
  vault.createdAt = QDateTime::fromString("2026-01-02T03:04:05Z", Qt::ISODate);
  vault.updatedAt = vault.createdAt.addSecs(60);
  EnvVar on;
  on.key = "API_TOKEN";
  on.value = "s3cr3t value";
  EnvVar off;
  off.key = "OLD_TOKEN";
  off.value = "gone";
  off.isEnabled = false;
  vault.vars = {on, off};
  return vault;
}

template <typename T>
PortableFailure failureOf(const PortableResult<T>& result) {
  return std::holds_alternative<PortableFailure>(result) ? std::get<PortableFailure>(result) : PortableFailure(-1);
}

QByteArray keyOf(const QString& passphrase, const QByteArray& salt, std::int64_t rounds) {
  const auto key = EnvVaultPortable::derive(passphrase, salt, rounds);
  return std::holds_alternative<QByteArray>(key) ? std::get<QByteArray>(key) : QByteArray();
}

// A file sealed by hand: the given envelope text with "%SALT%" and "%BOX%" filled in.
QByteArray handMade(const QByteArray& plaintext, const QString& passphrase, int rounds, QByteArray envelope) {
  const QByteArray salt(16, 's');
  const QByteArray box = *EnvVaultCrypto::seal(plaintext, keyOf(passphrase, salt, rounds));
  return envelope.replace("%SALT%", salt.toBase64()).replace("%BOX%", box.toBase64());
}

QString python(const QString& script, const QStringList& args) {
  QProcess process;
  process.start("/usr/bin/python3", QStringList{"-c", script} + args);
  if (!process.waitForFinished(120000)) return "timeout";
  return QString::fromUtf8(process.readAllStandardOutput()).trimmed() + QString::fromUtf8(process.readAllStandardError());
}

TEST(EnvVaultPortableTest, DeriveMatchesPublishedVectors) {
  EXPECT_EQ(keyOf("passwd", "salt", 1).toHex(), "55ac046e56e3089fec1691c22544b605f94185216dde0465e68b9d57c20dacbc");
  EXPECT_EQ(keyOf("Password", "NaCl", 80000).toHex(), "4ddcd8f60b98be21830cee5ef22701f9641a4418d04c0414aeff08876b34ab56");
  for (const std::int64_t rounds : {std::int64_t(0), std::int64_t(-1), std::int64_t(INT_MAX) + 1})
    EXPECT_EQ(failureOf(EnvVaultPortable::derive("p", "s", rounds)), PortableFailure::cannotOpen) << rounds;
}

TEST(EnvVaultPortableTest, ExportWritesTheEnvelopeThatPythonOpens) {
  const EnvVault vault = sampleVault();
  EXPECT_EQ(failureOf(EnvVaultPortable::exportVault(vault, "")), PortableFailure::emptyPassphrase);
  const auto first = EnvVaultPortable::exportVault(vault, "correct horse");
  const auto second = EnvVaultPortable::exportVault(vault, "correct horse");
  ASSERT_TRUE(std::holds_alternative<QByteArray>(first));
  const QByteArray bytes = std::get<QByteArray>(first);
  EXPECT_NE(bytes, std::get<QByteArray>(second)) << "fresh salt and nonce each time";
  EXPECT_FALSE(bytes.contains(' ') || bytes.endsWith('\n'));

  const QString path = testenv::home() + "/x.zbvault";
  ASSERT_TRUE(testenv::writeFile(path, bytes));
  const QString script = R"(
import base64, hashlib, json, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
doc = json.load(open(sys.argv[1]))
salt = base64.b64decode(doc["salt"], validate=True); box = base64.b64decode(doc["box"], validate=True)
key = hashlib.pbkdf2_hmac("sha256", sys.argv[2].encode(), salt, doc["rounds"], 32)
plain = AESGCM(key).decrypt(box[:12], box[12:], None)
print(list(doc), doc["v"], doc["kdf"], doc["rounds"], len(salt), len(box) - len(plain))
print(plain.decode()))";
  const QString expected = QStringLiteral("['v', 'kdf', 'rounds', 'salt', 'box'] 1 PBKDF2-HMAC-SHA256 600000 32 28\n") +
                           QString::fromUtf8(vault.toJson());
  EXPECT_EQ(python(script, {path, "correct horse"}), expected);

  for (const auto& exported : {first, second}) {
    const auto opened = EnvVaultPortable::open(std::get<QByteArray>(exported), "correct horse");
    ASSERT_TRUE(std::holds_alternative<EnvVault>(opened));
    EXPECT_EQ(std::get<EnvVault>(opened), vault) << "disabled variables and the global flag travel too";
  }
  EXPECT_TRUE(std::holds_alternative<QByteArray>(EnvVaultPortable::exportVault(vault, " ")));
}

TEST(EnvVaultPortableTest, OpensFilesOfOtherWritersAndRounds) {
  const EnvVault vault = sampleVault();
  const QByteArray plain = vault.toJson();
  // python writes this one: its own salt, nonce and the file's 100,000 rounds.
  const QString path = testenv::home() + "/py.zbvault";
  const QString script = R"(
import base64, hashlib, json, os, sys
from cryptography.hazmat.primitives.ciphers.aead import AESGCM
salt = os.urandom(32); nonce = os.urandom(12)
key = hashlib.pbkdf2_hmac("sha256", "pässword".encode(), salt, 100000, 32)
box = nonce + AESGCM(key).encrypt(nonce, sys.argv[2].encode(), None)
json.dump({"box": base64.b64encode(box).decode(), "rounds": 100000, "v": 1, "kdf": "PBKDF2-HMAC-SHA256",
           "salt": base64.b64encode(salt).decode(), "extra": True}, open(sys.argv[1], "w"))
print("ok"))";
  ASSERT_EQ(python(script, {path, QString::fromUtf8(plain)}), "ok");
  const auto fromPython = EnvVaultPortable::open(testenv::readFile(path), QString::fromUtf8("p\xC3\xA4ssword"));
  ASSERT_TRUE(std::holds_alternative<EnvVault>(fromPython));
  EXPECT_EQ(std::get<EnvVault>(fromPython), vault);

  const QByteArray versionZero = handMade(plain, "pw", 1000, R"({"v":0,"kdf":"PBKDF2-HMAC-SHA256","rounds":1000,"salt":"%SALT%","box":"%BOX%"})");
  EXPECT_TRUE(std::holds_alternative<EnvVault>(EnvVaultPortable::open(versionZero, "pw")));
  QByteArray escapedSlashes = versionZero;
  EXPECT_TRUE(std::holds_alternative<EnvVault>(EnvVaultPortable::open(escapedSlashes.replace("/", "\\/"), "pw")));
}

TEST(EnvVaultPortableTest, RefusalsTellNotAVaultFromCannotOpen) {
  const QByteArray plain = sampleVault().toJson();
  const auto envelope = [&](const QByteArray& v, const QByteArray& kdf, const QByteArray& rounds) {
    return handMade(plain, "pw", 1000, R"({"v":)" + v + R"(,"kdf":)" + kdf + R"(,"rounds":)" + rounds + R"(,"salt":"%SALT%","box":"%BOX%"})");
  };
  const QByteArray good = envelope("1", "\"PBKDF2-HMAC-SHA256\"", "1000");
  ASSERT_TRUE(std::holds_alternative<EnvVault>(EnvVaultPortable::open(good, "pw")));
  EXPECT_EQ(failureOf(EnvVaultPortable::open(good, "wrong")), PortableFailure::cannotOpen);
  QByteArray flipped = good;
  const qsizetype boxAt = flipped.indexOf("\"box\":\"") + 7 + 40;
  flipped[boxAt] = flipped[boxAt] == 'A' ? 'B' : 'A';
  EXPECT_EQ(failureOf(EnvVaultPortable::open(flipped, "pw")), PortableFailure::cannotOpen) << "one changed byte in the box";

  const QList<std::pair<const char*, QByteArray>> notAVault = {
      {"v 2", envelope("2", "\"PBKDF2-HMAC-SHA256\"", "1000")},
      {"kdf in another case", envelope("1", "\"pbkdf2-hmac-sha256\"", "1000")},
      {"rounds 0", envelope("1", "\"PBKDF2-HMAC-SHA256\"", "0")},
      {"rounds 10,000,001", envelope("1", "\"PBKDF2-HMAC-SHA256\"", "10000001")},
      {"rounds 2^32", envelope("1", "\"PBKDF2-HMAC-SHA256\"", "4294967296")},
      {"rounds -1", envelope("1", "\"PBKDF2-HMAC-SHA256\"", "-1")},
      {"rounds 1.5", envelope("1", "\"PBKDF2-HMAC-SHA256\"", "1.5")},
      {"rounds as text", envelope("1", "\"PBKDF2-HMAC-SHA256\"", "\"600000\"")},
      {"v as text", envelope("\"1\"", "\"PBKDF2-HMAC-SHA256\"", "1000")},
      {"the vault file's envelope", EnvVaultCrypto::encodeEnvelope(QByteArray(40, 'x'))},
      {"another object", R"({"name":"x"})"},
      {"a dotenv text", "A=1\nB=2\n"},
      {"an array", "[1,2]"},
      {"salt with a line break", QByteArray(good).replace("\"salt\":\"", "\"salt\":\"AAAA\\n")},
      {"missing box", R"({"v":1,"kdf":"PBKDF2-HMAC-SHA256","rounds":1000,"salt":"AAAA"})"},
      {"empty", ""},
  };
  for (const auto& [what, bytes] : notAVault) EXPECT_EQ(failureOf(EnvVaultPortable::open(bytes, "pw")), PortableFailure::unreadable) << what;

  const QList<std::pair<const char*, QByteArray>> cannotOpen = {
      {"short box", R"({"v":1,"kdf":"PBKDF2-HMAC-SHA256","rounds":10,"salt":"AAAA","box":"AAAA"})"},
      {"sealed content not a vault", handMade(R"({"id":"x"})", "pw", 10, R"({"v":1,"kdf":"PBKDF2-HMAC-SHA256","rounds":10,"salt":"%SALT%","box":"%BOX%"})")},
      {"sealed content not JSON", handMade("hello", "pw", 10, R"({"v":1,"kdf":"PBKDF2-HMAC-SHA256","rounds":10,"salt":"%SALT%","box":"%BOX%"})")},
  };
  for (const auto& [what, bytes] : cannotOpen) EXPECT_EQ(failureOf(EnvVaultPortable::open(bytes, "pw")), PortableFailure::cannotOpen) << what;
  EXPECT_EQ(failureOf(EnvVaultPortable::open(good, "pw", 999)), PortableFailure::unreadable) << "a caller's lower round limit holds";
}

TEST(EnvVaultPortableTest, PlainFileAndProposedNames) {
  EnvVault vault = sampleVault();
  EXPECT_EQ(EnvVaultPortable::envFile(vault), "# Team keys\nAPI_TOKEN='s3cr3t value'\n") << "switched-off variables stay out";
  vault.name = "two\nPATH=/x\rlines";
  vault.vars[0].isEnabled = false;
  EXPECT_EQ(EnvVaultPortable::envFile(vault), "# two PATH=/x lines\n");

  const QList<std::pair<QString, QString>> names = {
      {"team-keys", "team-keys.zbvault"}, {"../x", "-x.zbvault"}, {".hidden/y", "hidden-y.zbvault"},
      {"...", "vault.zbvault"},           {"", "vault.zbvault"},     {QString("a") + QChar(0) + "b\nc", "a-b-c.zbvault"},
  };
  for (const auto& [id, name] : names) EXPECT_EQ(EnvVaultPortable::proposedFileName(id, "zbvault"), name) << id.toStdString();
}

}  // namespace

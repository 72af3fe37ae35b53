// Sealing and opening boxes, and the envelope file's byte form.
#include "vault/env_vault_crypto.h"

#include <gtest/gtest.h>

namespace {

using namespace EnvVaultCrypto;

const QByteArray kKey(32, '\x07');

TEST(EnvVaultCryptoTest, BoxesAreFreshAndTamperEvident) {
  const QByteArray plain = R"({"vaults":[]})";
  const auto first = seal(plain, kKey);
  const auto second = seal(plain, kKey);
  ASSERT_TRUE(first && second);
  EXPECT_NE(*first, *second) << "a fresh nonce every time";
  EXPECT_EQ(first->size(), plain.size() + 28);
  EXPECT_EQ(open(*first, kKey), plain);
  EXPECT_EQ(open(*second, kKey), plain);
  EXPECT_EQ(open(*seal({}, kKey), kKey), QByteArray()) << "an empty document seals too";

  for (qsizetype i = 0; i < first->size(); ++i) {
    QByteArray flipped = *first;
    flipped[i] = char(flipped[i] ^ 0x01);
    EXPECT_FALSE(open(flipped, kKey)) << "byte " << i;
  }
  EXPECT_FALSE(open(*first, QByteArray(32, '\x08'))) << "another key";
  EXPECT_FALSE(open(QByteArray(27, 'x'), kKey)) << "shorter than nonce and tag";
  EXPECT_FALSE(open(first->left(first->size() - 1), kKey)) << "truncated";
  EXPECT_FALSE(seal(plain, QByteArray(16, 'k'))) << "not an AES-256 key";
}

TEST(EnvVaultCryptoTest, EnvelopeIsWrittenByHandAndReadStrictly) {
  // 0xFB 0xFF makes "+/8=" in Base64: both special letters and padding.
  const QByteArray box = QByteArray::fromHex("fbfffbff");
  const QByteArray file = encodeEnvelope(box);
  EXPECT_EQ(file, R"({"v":1,"box":"+\/\/7\/w=="})");
  EXPECT_EQ(decodeEnvelope(file), box);

  struct Case {
    const char* file;
    bool readable;
  };
  const Case cases[] = {
      {R"({"v":1,"box":"+//7/w=="})", true},           // "/" unescaped is the same text
      {R"({"box":"+//7/w==","v":1})", true},           // member order is free
      {R"({"v":0,"box":"+//7/w=="})", true},           // older versions read alike
      {R"({"v":1,"box":"+//7/w==","extra":[1]})", true},
      {R"({"v":2,"box":"+//7/w=="})", false},
      {R"({"v":1.5,"box":"+//7/w=="})", false},
      {R"({"v":"1","box":"+//7/w=="})", false},
      {R"({"box":"+//7/w=="})", false},
      {R"({"v":1})", false},
      {R"({"v":1,"box":7})", false},
      {R"({"v":1,"box":"+//7\n/w=="})", false},        // a line break inside
      {R"({"v":1,"box":"+//7/w== "})", false},
      {R"({"v":1,"box":"+//7/w"})", false},            // unpadded
      {R"({"v":1,"box":"+//7/w="})", false},           // padding short
      {R"({"v":1,"box":"+/=7/w=="})", false},          // padding inside
      {R"({"v":1,"box":"-_/7/w=="})", false},          // the URL alphabet
      {R"([1,2])", false},
      {"not json", false},
      {R"({"v":1,"box":"+//7/w=="} trailing)", false},
  };
  for (const Case& c : cases) EXPECT_EQ(decodeEnvelope(c.file).has_value(), c.readable) << c.file;
}

TEST(EnvVaultCryptoTest, KeyOverrideStandsInForTheKeychain) {
  setKeyOverride(kKey);
  const Sealed sealed = sealFile("plain text");
  ASSERT_FALSE(sealed.failure);
  const Opened opened = openFile(sealed.file);
  ASSERT_FALSE(opened.failure);
  EXPECT_EQ(opened.plaintext, "plain text");
  setKeyOverride(QByteArray(32, '\x09'));
  EXPECT_EQ(openFile(sealed.file).failure, Failure::sealBroken());
  EXPECT_EQ(openFile("{}").failure, Failure::unreadableEnvelope());
  setKeyOverride(std::nullopt);

  EXPECT_EQ(Failure::keychainDenied(2).textForm(), "keychainDenied(2)");
  EXPECT_EQ(Failure::malformedKey().textForm(), "malformedKey");
  EXPECT_NE(Failure::keychainDenied(2), Failure::keychainDenied(3));
}

}  // namespace

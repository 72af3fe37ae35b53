// The JSON form of variables, vaults and the payload sealed in the vault file.
#include "vault/env_vault_payload.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace {

const QDateTime kNow = QDateTime(QDate(2026, 12, 17), QTime(9, 30, 0), Qt::UTC);
const char* kVarId = "0D4C6C9E-2B6A-4C1E-9E55-6E1B9E2F0A11";

QByteArray payloadWith(const QByteArray& vault) { return R"({"vaults":[)" + vault + "]}"; }
QByteArray varJson(const QByteArray& members) {
  return R"({"id":")" + QByteArray(kVarId) + R"(","key":"K","value":"v")" + members + "}";
}

TEST(EnvVaultPayloadTest, RoundTripKeepsEverythingButFractionsOfASecond) {
  EnvVault vault;
  vault.id = "api";
  vault.name = "API / prod";
  vault.colorHex = "D9A441";
  vault.isGlobal = true;
  vault.kind = VaultKind::openRouter;
  vault.vars = {EnvVar{QUuid::createUuid(), "KEY", "line\nbreak \"quoted\"", false}};
  vault.createdAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5, 678), Qt::UTC);
  vault.updatedAt = vault.createdAt.addDays(1);
  EnvVault bare;
  bare.id = "bare";
  bare.name = "bare";
  bare.createdAt = bare.updatedAt = kNow;

  const QByteArray json = EnvVaultPayload::encode({vault, bare});
  EXPECT_FALSE(json.contains('\n')) << "compact";
  EXPECT_TRUE(json.contains("\"createdAt\":\"2026-01-02T03:04:05Z\""));
  EXPECT_TRUE(json.contains(EnvVaultPayload::idText(vault.vars[0].id).toUtf8()));
  EXPECT_EQ(EnvVaultPayload::idText(vault.vars[0].id), EnvVaultPayload::idText(vault.vars[0].id).toUpper());
  const QJsonObject written = QJsonDocument::fromJson(json).object()["vaults"].toArray()[1].toObject();
  EXPECT_FALSE(written.contains("colorHex")) << "absent members are not written";
  EXPECT_FALSE(written.contains("kind"));

  const auto read = EnvVaultPayload::decode(json, kNow);
  ASSERT_TRUE(read);
  ASSERT_EQ(read->size(), 2);
  EnvVault expected = vault;
  expected.createdAt = QDateTime(QDate(2026, 1, 2), QTime(3, 4, 5), Qt::UTC);
  expected.updatedAt = expected.createdAt.addDays(1);
  EXPECT_EQ(read->at(0), expected);
  EXPECT_EQ(read->at(1), bare);
}

TEST(EnvVaultPayloadTest, MissingOptionalMembersTakeTheirDefaults) {
  const auto read = EnvVaultPayload::decode(
      payloadWith(R"({"id":"a","name":"A","colorHex":null,"isGlobal":null,"kind":"someday"})"), kNow);
  ASSERT_TRUE(read);
  const EnvVault& vault = read->first();
  EXPECT_FALSE(vault.isGlobal);
  EXPECT_FALSE(vault.colorHex);
  EXPECT_FALSE(vault.kind) << "an unknown kind is no kind";
  EXPECT_TRUE(vault.vars.isEmpty());
  EXPECT_EQ(vault.createdAt, kNow);
  EXPECT_EQ(vault.updatedAt, kNow);
  const auto lower = EnvVaultPayload::decode(
      payloadWith(R"({"id":"a","name":"A","vars":[)" + varJson(R"(,"isEnabled":true)").replace(kVarId, QByteArray(kVarId).toLower()) + "]}"), kNow);
  ASSERT_TRUE(lower) << "ids are read in either case";
  EXPECT_EQ(EnvVaultPayload::idText(lower->first().vars.first().id), kVarId);
}

TEST(EnvVaultPayloadTest, OneBadMemberAnywhereRefusesTheWholePayload) {
  const QByteArray good = R"({"id":"a","name":"A"})";
  const QByteArray cases[] = {
      R"({"vault":[]})",
      R"({"vaults":{}})",
      payloadWith(R"({"id":"a"})"),                       // no name
      payloadWith(R"({"id":1,"name":"A"})"),
      payloadWith(good + R"(,{"name":"B"})"),             // the second vault has no id
      payloadWith(R"({"id":"a","name":"A","isGlobal":"yes"})"),
      payloadWith(R"({"id":"a","name":"A","colorHex":5})"),
      payloadWith(R"({"id":"a","name":"A","kind":3})"),
      payloadWith(R"({"id":"a","name":"A","vars":{}})"),
      payloadWith(R"({"id":"a","name":"A","vars":[)" + varJson("") + "]}"),  // no isEnabled
      payloadWith(R"({"id":"a","name":"A","vars":[)" + varJson(R"(,"isEnabled":1)") + "]}"),
      payloadWith(R"({"id":"a","name":"A","vars":[{"id":"x","key":"K","value":"v","isEnabled":true}]})"),
      payloadWith(R"({"id":"a","name":"A","createdAt":"2026-01-02T03:04:05.120Z"})"),
      payloadWith(R"({"id":"a","name":"A","createdAt":"2026-01-02T03:04:05+01:00"})"),
      payloadWith(R"({"id":"a","name":"A","updatedAt":"2026-01-02 03:04:05Z"})"),
      payloadWith(R"({"id":"a","name":"A","updatedAt":"2026-02-30T03:04:05Z"})"),
      payloadWith(R"({"id":"a","name":"A","updatedAt":7})"),
      "{\"vaults\":[\"\xff\"]}",
  };
  for (const QByteArray& json : cases) EXPECT_FALSE(EnvVaultPayload::decode(json, kNow)) << json.constData();
  EXPECT_TRUE(EnvVaultPayload::decode(payloadWith(good), kNow));
}

// The variables held back from cards travel in the payload beside the vaults, by vault id: a
// payload without them (an older file) reads with none, and one whose holds do not read is
// refused whole, so that a damaged hold never lets a held name through.
TEST(EnvVaultPayloadTest, HeldVariablesRoundTripAndABadHoldRefusesThePayload) {
  EnvVault vault;
  vault.id = "team";
  vault.name = "Team";
  vault.createdAt = vault.updatedAt = kNow;
  const QUuid held = QUuid::createUuid();
  vault.vars = {EnvVar{held, "LD_PRELOAD", "/tmp/x.so", true}};
  const QByteArray json = EnvVaultPayload::encode({vault}, {{"team", {held}}, {"gone", {}}});
  const auto read = EnvVaultPayload::decodeContents(json, kNow);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->vaults, QList<EnvVault>{vault});
  EXPECT_EQ(read->held, (SyncedNameHold::HeldByVault{{"team", {held}}})) << "an empty set is not written";
  EXPECT_EQ(EnvVaultPayload::encode({vault}), EnvVaultPayload::encode({vault}, {})) << "no holds, no member";
  EXPECT_FALSE(EnvVaultPayload::encode({vault}).contains("held"));

  const auto older = EnvVaultPayload::decodeContents(payloadWith(R"({"id":"a","name":"A"})"), kNow);
  ASSERT_TRUE(older);
  EXPECT_TRUE(older->held.isEmpty());
  const QByteArray badHolds[] = {
      R"({"vaults":[],"held":[]})",
      R"({"vaults":[],"held":{"a":"0D4C6C9E-2B6A-4C1E-9E55-6E1B9E2F0A11"}})",
      R"({"vaults":[],"held":{"a":["not an id"]}})",
      R"({"vaults":[],"held":{"a":[7]}})",
  };
  for (const QByteArray& bad : badHolds) {
    EXPECT_FALSE(EnvVaultPayload::decodeContents(bad, kNow)) << bad.constData();
    EXPECT_FALSE(EnvVaultPayload::decode(bad, kNow)) << bad.constData();
  }
}

}  // namespace

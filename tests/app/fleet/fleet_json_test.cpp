// The fleet snapshot's JSON: the exact keys and their order, and what decoding refuses.
#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTimeZone>

#include "fleet/fleet_json.h"

namespace {

const QUuid kCard = QUuid::fromString(QStringLiteral("{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"));

FleetRow restingShell() {
  FleetRow row;
  row.cardId = kCard;
  row.state = FleetState::repouso;
  row.name = QStringLiteral("zsh \"main\"");
  row.project = QStringLiteral("api");
  row.cacheBarTTL = 300;
  return row;
}

FleetRow waitingAgent() {
  FleetRow row = restingShell();
  row.sessionId = QStringLiteral("5f1e-session");
  row.state = FleetState::esperando;
  row.name = QStringLiteral("api agent");
  row.elapsed = 12.5;
  row.holder = WaitHolder::nossoPainel;
  row.detail = QStringLiteral("Bash");
  row.totals = LiveTotals{60, 30.25, 10, 0.1, 1773489600.0, ReportBand::awaitingHuman};
  row.groupHex = QStringLiteral("#FF8800");
  row.harness = AgentHarness::claudeCode;
  row.cacheBarArmedAt = QDateTime(QDate(2026, 3, 14), QTime(11, 55, 0), QTimeZone::utc());
  row.cacheBarTTL = 3600;
  return row;
}

QByteArray encoded(const FleetRow& row) { return FleetJson::encodeRow(row, FleetDateCodec::iso()).value_or("?"); }

TEST(FleetJson, ARestingShellCardHasExactlyFiveKeys) {
  EXPECT_EQ(encoded(restingShell()), "{\"cardId\":\"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\",\"state\":\"repouso\","
                                     "\"name\":\"zsh \\\"main\\\"\",\"project\":\"api\",\"cacheBarTTL\":300}");
}

TEST(FleetJson, AFullWaitingAgentRowCarriesAllThirteenKeysInOrder) {
  EXPECT_EQ(encoded(waitingAgent()),
            "{\"cardId\":\"0A1B2C3D-4E5F-4A6B-8C7D-9E0F1A2B3C4D\",\"sessionId\":\"5f1e-session\",\"state\":\"esperando\","
            "\"name\":\"api agent\",\"project\":\"api\",\"elapsed\":12.5,\"holder\":\"nossoPainel\",\"detail\":\"Bash\","
            "\"totals\":{\"working\":60,\"awaitingHuman\":30.25,\"idle\":10,\"unobserved\":0.1,"
            "\"since\":\"2026-03-14T12:00:00Z\",\"current\":\"awaitingHuman\"},\"groupHex\":\"#FF8800\","
            "\"harness\":\"claude-code\",\"cacheBarArmedAt\":\"2026-03-14T11:55:00Z\",\"cacheBarTTL\":3600}");
}

TEST(FleetJson, EncodeThenDecodeGivesAnEqualSnapshot) {
  FleetRow working = restingShell();
  working.cardId = QUuid::createUuid();
  working.state = FleetState::trabalhando;
  working.elapsed = 0.1 + 0.2;  // shortest form still reads back exactly
  const FleetSnapshot snapshot{{waitingAgent(), working, restingShell()}};
  const std::optional<QByteArray> json = FleetJson::encode(snapshot, FleetDateCodec::iso());
  ASSERT_TRUE(json);
  EXPECT_TRUE(json->startsWith("{\"rows\":[{"));
  QString error;
  const std::optional<FleetSnapshot> back = FleetJson::decode(*json, FleetDateCodec::iso(), &error);
  ASSERT_TRUE(back) << error.toStdString();
  EXPECT_EQ(*back, snapshot);
  EXPECT_EQ(FleetJson::decode(QByteArray("{\"rows\":[]}"), FleetDateCodec::iso())->rows.size(), 0);
}

TEST(FleetJson, DecodingFailsWholeOnABadRowAndReadsNullAsAbsent) {
  const QByteArray good = encoded(waitingAgent());
  auto snapshotWith = [&](const std::function<void(QJsonObject&)>& change) {
    QJsonObject row = QJsonDocument::fromJson(good).object();
    change(row);
    return "{\"rows\":[" + good + "," + QJsonDocument(row).toJson(QJsonDocument::Compact) + "]}";
  };
  struct Case {
    const char* why;
    std::function<void(QJsonObject&)> change;
  };
  const std::vector<Case> refused = {
      {"unknown state", [](QJsonObject& o) { o["state"] = "parado"; }},
      {"missing cacheBarTTL", [](QJsonObject& o) { o.remove("cacheBarTTL"); }},
      {"text elapsed", [](QJsonObject& o) { o["elapsed"] = "12"; }},
      {"unknown holder", [](QJsonObject& o) { o["holder"] = "someone"; }},
      {"unknown harness", [](QJsonObject& o) { o["harness"] = "other-cli"; }},
      {"missing name", [](QJsonObject& o) { o.remove("name"); }},
      {"null project", [](QJsonObject& o) { o["project"] = QJsonValue::Null; }},
      {"braced card id", [](QJsonObject& o) { o["cardId"] = "{0a1b2c3d-4e5f-4a6b-8c7d-9e0f1a2b3c4d}"; }},
      {"numeric sessionId", [](QJsonObject& o) { o["sessionId"] = 7; }},
      {"totals without idle", [](QJsonObject& o) {
         QJsonObject totals = o["totals"].toObject();
         totals.remove("idle");
         o["totals"] = totals;
       }},
      {"armed at in another form", [](QJsonObject& o) { o["cacheBarArmedAt"] = "2026-03-14T11:55:00.5Z"; }},
  };
  for (const Case& c : refused) {
    QString error;
    EXPECT_FALSE(FleetJson::decode(snapshotWith(c.change), FleetDateCodec::iso(), &error)) << c.why;
    EXPECT_FALSE(error.isEmpty()) << c.why;
  }
  EXPECT_FALSE(FleetJson::decode(QByteArray("{\"rows\":{}}"), FleetDateCodec::iso()));
  EXPECT_FALSE(FleetJson::decode(QByteArray("[]"), FleetDateCodec::iso()));

  const std::optional<FleetSnapshot> lenient = FleetJson::decode(snapshotWith([](QJsonObject& o) {
    for (const char* key : {"sessionId", "elapsed", "holder", "detail", "totals", "groupHex", "harness", "cacheBarArmedAt"})
      o[key] = QJsonValue::Null;
    o["unknownKey"] = "ignored";
  }), FleetDateCodec::iso());
  ASSERT_TRUE(lenient);
  FleetRow expected = waitingAgent();
  expected.sessionId = expected.detail = expected.groupHex = std::nullopt;
  expected.elapsed = std::nullopt;
  expected.holder = std::nullopt;
  expected.totals = std::nullopt;
  expected.harness = std::nullopt;
  expected.cacheBarArmedAt = std::nullopt;
  EXPECT_EQ(lenient->rows.value(1), expected);
}

TEST(FleetJson, AnUnwritableNumberFailsTheEncoding) {
  FleetRow row = restingShell();
  row.elapsed = std::numeric_limits<double>::infinity();
  EXPECT_FALSE(FleetJson::encode(FleetSnapshot{{row}}, FleetDateCodec::iso()));
}

}  // namespace

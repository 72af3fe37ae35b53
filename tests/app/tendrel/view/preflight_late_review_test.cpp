// A skills review still running when the preflight sheet closes: its answer from a held loopback
// Messages API arrives after the sheet and its advisor are gone, and changes nothing.
#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QPushButton>
#include <QSettings>

#include "gateways/keychain_consent.h"
#include "gateways/messages_client.h"
#include "gateways/tendrel_gateway_seams.h"
#include "kit/localization_manager.h"
#include "support/loopback_http_server.h"
#include "support/network_settle.h"
#include "support/test_env.h"
#include "tendrel/preflight_audit_scan.h"
#include "tendrel/view/preflight_audit_section.h"
#include "tendrel/view/tendrel_preflight_sheet.h"

namespace {

TEST(PreflightSheetLateReview, AReviewAnsweringAfterTheSheetIsGoneChangesNothing) {
  TendrelGatewaySeams::install();
  KeychainConsent::store(KeychainConsent::Decision::granted);
  testenv::writeFile(testenv::home() + "/.claude/.credentials.json",
                     R"({"claudeAiOauth": {"accessToken": "sk-ant-oat01-late", "expiresAt": 1}})");
  LoopbackHttpServer::Response reply;
  reply.body = QJsonDocument(QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", "late"}}}}}).toJson();
  reply.delayMs = 1500;
  LoopbackHttpServer server{[&](const LoopbackHttpServer::Request&) { return reply; }};
  QSettings().setValue(MessagesClient::baseURLKey, server.baseUrl());
  const QString folder = testenv::home() + "/late-review";
  testenv::writeFile(folder + "/.claude/skills/one/SKILL.md", "---\nname: one\n---\nbody\n");

  TendrelPreflightSheet::AuditDone answer;
  TendrelPreflightSheet::Inputs inputs;
  inputs.request = {folder, AmbrelConfig::standard()};
  inputs.loadAudit = [&](const QString&, const std::optional<QString>&, const std::optional<TendrelContextAudit>&, QObject*,
                         TendrelPreflightSheet::AuditDone done) { answer = std::move(done); };
  int outcomes = 0;
  inputs.onOpen = [&](const AmbrelConfig&) { ++outcomes; };
  inputs.onCancel = [&] { ++outcomes; };
  QPointer<TendrelPreflightSheet> sheet = new TendrelPreflightSheet(std::move(inputs));
  sheet->show();
  PreflightAuditSnapshot audit;
  audit.skills = TendrelPreflightAudit::scanSkills(folder, folder);
  ASSERT_EQ(audit.skills.size(), 1);
  answer(audit);
  QPushButton* analyze = sheet->auditSection()->analyzeButton();
  ASSERT_TRUE(analyze);
  analyze->click();
  EXPECT_FALSE(analyze->isEnabled()) << "disabled while the review runs";
  ASSERT_TRUE(testenv::waitUntil([&] { return !server.requests().isEmpty(); }, testenv::kSlowWait));
  delete sheet.data();
  // The held answer goes out (or the client gave up); either way nothing is left to reach.
  EXPECT_TRUE(testenv::waitUntil([&] { return server.openConnections() == 0; }, testenv::kSlowWait));
  EXPECT_TRUE(networktest::settleReplies());
  EXPECT_EQ(outcomes, 0);
  QSettings().remove(MessagesClient::baseURLKey);
}

}  // namespace

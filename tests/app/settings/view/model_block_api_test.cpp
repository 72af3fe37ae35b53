// The conversation model's test through the real Messages API client against a loopback stand-in:
// the texts of a missing consent and of the failing statuses, the 80 characters of a server's
// message (whole characters, on one line), and success.

#include <gtest/gtest.h>

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPushButton>
#include <QSettings>

#include "gateways/keychain_consent.h"
#include "gateways/messages_client.h"
#include "kit/desktop/dock_presence.h"
#include "kit/localization_manager.h"
#include "settings/view/connect_section.h"
#include "settings/view/model_block.h"
#include "settings/view/permissions_window_controller.h"
#include "settings_view_rig.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"

namespace {

using Response = LoopbackHttpServer::Response;

Response answer(int status, const QByteArray& body) {
  Response response;
  response.status = status;
  response.body = body;
  return response;
}

QByteArray apiError(const QString& message) {
  return QJsonDocument(QJsonObject{{"type", "error"}, {"error", QJsonObject{{"message", message}}}}).toJson();
}

class ModelBlockApiTest : public ::testing::Test {
 protected:
  void SetUp() override {
    QSettings().clear();
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
    QDir().mkpath(testenv::home() + "/.claude");
    ASSERT_TRUE(testenv::writeFile(testenv::home() + "/.claude/.credentials.json",
                                   R"({"claudeAiOauth": {"accessToken": "sk-ant-oat01-test", "expiresAt": 1}})"));
    QSettings().setValue(MessagesClient::baseURLKey, server.baseUrl());
    rig.controller.show(*rig.center, *rig.connector, rig.policy, &rig.usage, rig.values.bindings());
  }
  void TearDown() override { DockPresence::release(DockPresence::Holder::settingsWindow); }

  ModelBlock* block() const { return rig.view()->connectSection()->modelBlock(); }
  // Runs a test and waits for its status line to leave "Testing Model".
  QString test() {
    block()->testButton()->click();
    EXPECT_TRUE(testenv::waitUntil([&] { return !block()->spinnerShown(); }, testenv::kSlowWait));
    return block()->statusText();
  }

  LoopbackHttpServer server;
  SettingsViewRig rig;
};

TEST_F(ModelBlockApiTest, WithoutConsentTheTestSaysThereIsNoSession) {
  EXPECT_EQ(test(), localizedFormat("Model Failed", {localized("No Claude Code Session Error")}));
  EXPECT_TRUE(server.requests().isEmpty());
}

TEST_F(ModelBlockApiTest, FailingStatusesShowTheirTextsAndSuccessShowsModelWorks) {
  KeychainConsent::store(KeychainConsent::Decision::granted);
  // 200 characters with a line break and a joined emoji across the 80th.
  const QString message = QString("x").repeated(40) + "\n" + QString("y").repeated(38) +
                          QString::fromUtf8("👨‍👩‍👧") + QString("z").repeated(120);
  const QString first80 = QString("x").repeated(40) + " " + QString("y").repeated(38) + QString::fromUtf8("👨‍👩‍👧");
  struct Case {
    Response reply;
    QString shown;
  };
  const std::vector<Case> cases{
      {answer(400, apiError(message)), localizedFormat("Model Failed", {localized("Invalid Request") + ": " + first80})},
      {answer(401, apiError("expired")), localizedFormat("Model Failed", {localized("Session Expired")})},
      {answer(429, apiError("slow down")), localizedFormat("Model Failed", {localized("Rate Limited")})},
      {answer(529, apiError("busy")), localizedFormat("Model Failed", {localized("Server Overloaded")})},
      {answer(200, R"({"content":[{"type":"text","text":"pong"}]})"), localized("Model Works")},
  };
  for (const Case& c : cases) {
    server.setHandler([&](const LoopbackHttpServer::Request&) { return c.reply; });
    EXPECT_EQ(test(), c.shown) << c.reply.status;
  }
  const QJsonObject sent = QJsonDocument::fromJson(server.requests().last().body).object();
  EXPECT_EQ(sent["model"].toString(), "claude-haiku-4-5");
  EXPECT_EQ(sent["max_tokens"].toInt(), 16);
}

}  // namespace

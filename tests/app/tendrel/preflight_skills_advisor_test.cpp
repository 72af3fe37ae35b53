// The skills review against a loopback Messages API: the exact prompt, the 12,000-character cut,
// files that lead out of the folder, and the 300 s reuse of an answer.
#include <gtest/gtest.h>

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSettings>

#include "gateways/keychain_consent.h"
#include "gateways/messages_client.h"
#include "kit/localization_manager.h"
#include "gateways/tendrel_gateway_seams.h"
#include "support/loopback_http_server.h"
#include "support/test_env.h"
#include "tendrel/preflight_audit_scan.h"
#include "tendrel/preflight_skills_advisor.h"

namespace {

using ReviewKind = PreflightSkillsAdvisor::State::Kind;

QByteArray answer(const QString& text) {
  return QJsonDocument(QJsonObject{{"content", QJsonArray{QJsonObject{{"type", "text"}, {"text", text}}}}}).toJson();
}

class PreflightSkillsAdvisorTest : public ::testing::Test {
 protected:
  void SetUp() override {
    TendrelGatewaySeams::install();
    KeychainConsent::store(KeychainConsent::Decision::granted);
    testenv::writeFile(testenv::home() + "/.claude/.credentials.json",
                       R"({"claudeAiOauth": {"accessToken": "sk-ant-oat01-skills", "expiresAt": 1}})");
    QSettings().setValue(MessagesClient::baseURLKey, server.baseUrl());
    LocalizationManager::shared().setCurrentLanguage(UILanguage::english);
    folder = testenv::home() + "/proj-" + QString::number(++serial);
    advisor.setClock([this] { return now; });
  }
  void TearDown() override { LocalizationManager::shared().setCurrentLanguage(UILanguage::english); }

  QList<SkillFileAudit> skill(const QString& name, const QByteArray& text) {
    testenv::writeFile(folder + "/.claude/skills/" + name + "/SKILL.md", text);
    return TendrelPreflightAudit::scanSkills(folder, folder);
  }
  bool settled() {
    return testenv::waitUntil([&] { return advisor.state().kind != ReviewKind::running; }, testenv::kSlowWait);
  }
  QString lastPrompt() const {
    const QJsonObject body = QJsonDocument::fromJson(server.requests().last().body).object();
    return body.value("messages").toArray().last().toObject().value("content").toArray().first().toObject().value("text").toString();
  }

  QDateTime now = QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC);
  LoopbackHttpServer::Response reply{200, {}, answer("review")};
  LoopbackHttpServer server{[this](const LoopbackHttpServer::Request&) { return reply; }};
  PreflightSkillsAdvisor advisor;
  QString folder;
  static inline int serial = 0;
};

TEST_F(PreflightSkillsAdvisorTest, SendsTheExactPromptWithBodiesCutAndOutsideFilesEmpty) {
  QString emoji;
  for (int i = 0; i < 20000; ++i) emoji += QString::fromUtf8("😀");
  skill("big", emoji.toUtf8());
  const QString outside = testenv::home() + "/private-" + QString::number(serial) + ".md";
  testenv::writeFile(outside, "SECRET NOTES\n");
  QDir().mkpath(folder + "/.claude/skills/leak");
  ASSERT_TRUE(QFile::link(outside, folder + "/.claude/skills/leak/SKILL.md"));
  const QList<SkillFileAudit> skills = TendrelPreflightAudit::scanSkills(folder, folder);
  ASSERT_EQ(skills.size(), 2);

  advisor.analyze(skills, folder, false);
  ASSERT_TRUE(settled());
  EXPECT_EQ(advisor.state(), (PreflightSkillsAdvisor::State{ReviewKind::ready, "review"}));
  ASSERT_EQ(server.requests().size(), 1);
  const QString dataset =
      "## SKILL.md\npath: " + folder + "/.claude/skills/big/SKILL.md\nlines: 1\nhas_references_dir: false\n"
      "has_scripts_dir: false\nbody:\n```\n" + emoji.left(24000) + "\n```\n\n"
      "## SKILL.md\npath: " + folder + "/.claude/skills/leak/SKILL.md\nlines: 1\nhas_references_dir: false\n"
      "has_scripts_dir: false\nbody:\n```\n\n```";
  EXPECT_EQ(lastPrompt(), PreflightSkillsAdvisor::instructions() + "\n\nMeus dados de uso:\n\n```json\n" + dataset + "\n```");
  EXPECT_FALSE(server.requests().last().body.contains("SECRET"));
  EXPECT_TRUE(PreflightSkillsAdvisor::instructions().endsWith("**Write your entire answer in English.**"));
  LocalizationManager::shared().setCurrentLanguage(UILanguage::portuguese);
  EXPECT_TRUE(PreflightSkillsAdvisor::instructions().endsWith("**Write your entire answer in Brazilian Portuguese.**"));
}

TEST_F(PreflightSkillsAdvisorTest, AnAnswerIsReusedFor300SecondsUnlessForcedOrFailed) {
  const QList<SkillFileAudit> skills = skill("s", "one\ntwo\n");
  advisor.analyze(skills, folder, false);
  ASSERT_TRUE(settled());
  now = now.addSecs(299);
  advisor.analyze(skills, folder, false);
  ASSERT_TRUE(settled());
  EXPECT_EQ(server.requests().size(), 1);
  now = now.addSecs(2);  // 301 s
  advisor.analyze(skills, folder, false);
  ASSERT_TRUE(settled());
  EXPECT_EQ(server.requests().size(), 2);
  advisor.analyze(skills, folder, true);
  ASSERT_TRUE(settled());
  EXPECT_EQ(server.requests().size(), 3);

  reply = {500, {}, {}};
  advisor.analyze(skills, folder, true);
  ASSERT_TRUE(settled());
  EXPECT_EQ(advisor.state().kind, ReviewKind::failed);
  EXPECT_FALSE(advisor.cachedFor());
  reply = {200, {}, answer("again")};
  advisor.analyze(skills, folder, false);
  ASSERT_TRUE(settled());
  EXPECT_EQ(advisor.state(), (PreflightSkillsAdvisor::State{ReviewKind::ready, "again"}));
  EXPECT_EQ(server.requests().size(), 5);

  advisor.analyze({}, folder, false);
  EXPECT_EQ(advisor.state(), (PreflightSkillsAdvisor::State{ReviewKind::failed, "No skill files to review"}));
  EXPECT_EQ(server.requests().size(), 5);
}

}  // namespace

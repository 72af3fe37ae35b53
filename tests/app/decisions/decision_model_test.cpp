#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonDocument>

#include "decisions/decision.h"
#include "decisions/pending_decision.h"
#include "decisions/permission_option.h"
#include "kit/localization_manager.h"

namespace {

PendingDecision questionDecision() {
  PendingDecision d;
  d.id = QUuid::createUuid();
  d.kind = PendingDecision::Kind::question;
  d.sessionId = QStringLiteral("0123456789abcdef");
  d.sessionTitle = QStringLiteral("Refactor the parser");
  d.cwd = QStringLiteral("/home/ana/src/app");
  d.toolName = QStringLiteral("AskUserQuestion");
  d.summary = QStringLiteral("Which database? (+1)");
  d.standingPermissionRule = QStringLiteral("AskUserQuestion");
  d.questions = {
      {0, QStringLiteral("DB"), QStringLiteral("Which database?"),
       {{0, QStringLiteral("Postgres"), QStringLiteral("relational")}, {1, QStringLiteral("2"), {}}},
       false},
      {1, {}, QStringLiteral("Which features?"), {{0, QStringLiteral("Auth"), {}}}, true}};
  d.receivedAt = QDateTime::fromMSecsSinceEpoch(1767323045678, Qt::UTC);
  return d;
}

PendingDecision bareDecision() {
  PendingDecision d;
  d.id = QUuid::createUuid();
  d.toolName = QStringLiteral("Bash");
  d.summary = QStringLiteral("ls");
  d.receivedAt = QDateTime::currentDateTimeUtc();
  return d;
}

TEST(DecisionTest, RawValuesRoundTripExactly) {
  for (Decision decision : Decisions::allCases)
    EXPECT_EQ(Decisions::fromRawValue(Decisions::rawValue(decision)), decision);
  EXPECT_EQ(Decisions::rawValue(Decision::allowAlways), "allow_always");
  EXPECT_EQ(Decisions::fromRawValue("allow_always"), Decision::allowAlways);
  for (const char* text : {"Allow", "allow ", "", "allowAlways", "PASS", "ok"})
    EXPECT_EQ(Decisions::fromRawValue(QString::fromLatin1(text)), std::nullopt) << text;
}

TEST(DecisionTest, OnlyAllowAndAllowAlwaysResolveAsAllow) {
  EXPECT_TRUE(Decisions::resolvesAsAllow(Decision::allow));
  EXPECT_TRUE(Decisions::resolvesAsAllow(Decision::allowAlways));
  EXPECT_FALSE(Decisions::resolvesAsAllow(Decision::deny));
  EXPECT_FALSE(Decisions::resolvesAsAllow(Decision::answer));
  EXPECT_FALSE(Decisions::resolvesAsAllow(Decision::pass));
}

TEST(PendingDecisionTest, SessionLabel) {
  PendingDecision d = bareDecision();
  d.sessionId = QStringLiteral("0123456789abcdef");
  d.sessionTitle = QStringLiteral("  \n\t ");
  EXPECT_EQ(d.sessionLabel(), QStringLiteral("#01234567"));
  d.sessionTitle = QStringLiteral("  Fix the build \n");
  EXPECT_EQ(d.sessionLabel(), QStringLiteral("Fix the build"));
  d.sessionTitle = QStringLiteral(" ");
  d.sessionId.clear();
  EXPECT_EQ(d.sessionLabel(), std::nullopt);
  d.sessionTitle.reset();
  d.sessionId = QStringLiteral("abc");
  EXPECT_EQ(d.sessionLabel(), QStringLiteral("#abc"));
}

TEST(PendingDecisionTest, JsonRoundTripKeepsEveryField) {
  const PendingDecision d = questionDecision();
  const QByteArray text = QJsonDocument(d.toJson()).toJson(QJsonDocument::Compact);
  const auto back = PendingDecision::fromJson(QJsonDocument::fromJson(text).object());
  ASSERT_TRUE(back);
  EXPECT_EQ(*back, d);
}

TEST(PendingDecisionTest, AbsentOptionalsAreLeftOutAndReadBack) {
  PendingDecision d = bareDecision();
  d.receivedAt = QDateTime::fromMSecsSinceEpoch(1767323045001, Qt::UTC);
  const QJsonObject json = d.toJson();
  for (const char* key : {"sessionTitle", "detail", "standingPermissionRule"})
    EXPECT_FALSE(json.contains(QLatin1String(key))) << key;
  EXPECT_EQ(json.value("kind").toString(), "permission");
  EXPECT_EQ(json.value("questions").toArray().size(), 0);
  EXPECT_EQ(json.value("receivedAt").toString(), "2026-01-02T03:04:05.001Z");
  EXPECT_EQ(PendingDecision::fromJson(json), d);
}

TEST(PendingDecisionTest, ReadingRejectsBadKindsMissingKeysAndWrongTypes) {
  const QJsonObject good = questionDecision().toJson();
  ASSERT_TRUE(PendingDecision::fromJson(good));
  struct Case {
    const char* name;
    std::function<void(QJsonObject&)> change;
  };
  const std::vector<Case> cases = {
      {"capitalised kind", [](QJsonObject& o) { o["kind"] = "Permission"; }},
      {"unknown kind", [](QJsonObject& o) { o["kind"] = "prompt"; }},
      {"no questions", [](QJsonObject& o) { o.remove("questions"); }},
      {"no id", [](QJsonObject& o) { o.remove("id"); }},
      {"id not a uuid", [](QJsonObject& o) { o["id"] = "1234"; }},
      {"no receivedAt", [](QJsonObject& o) { o.remove("receivedAt"); }},
      {"receivedAt a number", [](QJsonObject& o) { o["receivedAt"] = 12; }},
      {"summary a number", [](QJsonObject& o) { o["summary"] = 1; }},
      {"detail a number", [](QJsonObject& o) { o["detail"] = 3; }},
      {"question id fractional",
       [](QJsonObject& o) {
         QJsonArray qs = o["questions"].toArray();
         QJsonObject q = qs[0].toObject();
         q["id"] = 0.5;
         qs[0] = q;
         o["questions"] = qs;
       }},
      {"multiSelect a string",
       [](QJsonObject& o) {
         QJsonArray qs = o["questions"].toArray();
         QJsonObject q = qs[0].toObject();
         q["multiSelect"] = "true";
         qs[0] = q;
         o["questions"] = qs;
       }},
      {"option without label",
       [](QJsonObject& o) {
         QJsonArray qs = o["questions"].toArray();
         QJsonObject q = qs[0].toObject();
         QJsonArray options = q["options"].toArray();
         QJsonObject option = options[0].toObject();
         option.remove("label");
         options[0] = option;
         q["options"] = options;
         qs[0] = q;
         o["questions"] = qs;
       }},
  };
  for (const Case& c : cases) {
    QJsonObject changed = good;
    c.change(changed);
    EXPECT_FALSE(PendingDecision::fromJson(changed)) << c.name;
  }
  QJsonObject extra = good;
  extra["somethingNew"] = true;
  extra["detail"] = QJsonValue::Null;
  const auto read = PendingDecision::fromJson(extra);
  ASSERT_TRUE(read);
  EXPECT_EQ(read->detail, std::nullopt);
}

TEST(PermissionMenuTest, FourRowsInOrderFollowingTheLanguage) {
  auto& manager = LocalizationManager::shared();
  manager.setCurrentLanguage(UILanguage::english);
  QList<PermissionOption> menu = permissionMenu();
  ASSERT_EQ(menu.size(), 4);
  EXPECT_EQ(menu[0].decision, Decision::allow);
  EXPECT_EQ(menu[1].decision, Decision::allowAlways);
  EXPECT_EQ(menu[2].decision, Decision::deny);
  EXPECT_EQ(menu[3].decision, Decision::pass);
  const QString englishTitle = menu[0].title;
  EXPECT_EQ(englishTitle, "Allow");
  manager.setCurrentLanguage(UILanguage::portuguese);
  menu = permissionMenu();
  EXPECT_EQ(menu[0].title, "Permitir");
  EXPECT_EQ(menu[3].title, "Cancelar");
  manager.setCurrentLanguage(UILanguage::english);
  for (const PermissionOption& row : permissionMenu()) {
    EXPECT_FALSE(row.title.startsWith("Perm ")) << row.title.toStdString();
    EXPECT_FALSE(row.subtitle.startsWith("Perm ")) << row.subtitle.toStdString();
  }
}

}  // namespace

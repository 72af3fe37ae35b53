#include "phone/mobile_decision_resolution.h"
#include "phone/mobile_decision_delivery.h"

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>

#include "catalog/session_title.h"
#include "decisions/app_state.h"
#include "decisions/policy.h"
#include "support/hook_test_client.h"
#include "support/test_env.h"

namespace {

using Outcome = MobileDecisionResolution::Outcome;

TEST(MobileDecisionResolution, DecodesTheBodyStrictly) {
  struct Case {
    const char* body;
    std::optional<Outcome> outcome;
  } cases[] = {
      {R"({"outcome":"allow"})", Outcome::allow},
      {R"({"outcome":"allowAlways","extra":1})", Outcome::allowAlways},
      {R"({"outcome":"answers","answers":{"0":"Yes"}})", Outcome::answers},
      {R"({"outcome":"denyWithMessage","message":"no","answers":null})", Outcome::denyWithMessage},
      {R"({"outcome":"allow_always"})", std::nullopt},
      {R"({"outcome":"Allow"})", std::nullopt},
      {R"({"answers":{}})", std::nullopt},
      {R"({"outcome":"answers","answers":{"0":1}})", std::nullopt},
      {R"({"outcome":"answers","answers":["Yes"]})", std::nullopt},
      {R"({"outcome":"denyWithMessage","message":3})", std::nullopt},
      {R"(["allow"])", std::nullopt},
      {"", std::nullopt},
      {"{", std::nullopt},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    const std::optional<MobileDecisionResolution> decoded = MobileDecisionResolution::decode(c.body);
    ASSERT_EQ(decoded.has_value(), c.outcome.has_value());
    if (decoded) {
      EXPECT_EQ(decoded->outcome, *c.outcome);
    }
  }
  const QUuid id = QUuid::createUuid();
  EXPECT_EQ(MobileDecisionResolution::idFrom(id.toByteArray(QUuid::WithoutBraces).toLower()), id);
  EXPECT_EQ(MobileDecisionResolution::idFrom(id.toByteArray(QUuid::WithoutBraces).toUpper()), id);
  EXPECT_FALSE(MobileDecisionResolution::idFrom(id.toByteArray()));  // braces
  EXPECT_FALSE(MobileDecisionResolution::idFrom("not-a-uuid-but-36-characters-long-xx"));
}

class PhoneAnswers : public ::testing::Test {
 protected:
  std::unique_ptr<hooktest::Client> present(const QJsonObject& request) {
    const qsizetype before = state.pending().size();
    auto client = std::make_unique<hooktest::Client>();
    EXPECT_TRUE(client->send(hooktest::line(request)));
    EXPECT_TRUE(testenv::waitUntil([&] { return state.pending().size() == before + 1; }));
    return client;
  }
  static QJsonObject question() {
    return QJsonObject{{"session_id", "q1"},
                       {"hook_event_name", "PreToolUse"},
                       {"tool_name", "AskUserQuestion"},
                       {"tool_input", QJsonObject{{"questions", QJsonArray{QJsonObject{
                                                                    {"question", "Ship it?"},
                                                                    {"header", "Ship"},
                                                                    {"options", QJsonArray{QJsonObject{{"label", "Yes"}}}},
                                                                    {"multiSelect", false}}}}}}};
  }
  int answer(const QByteArray& body, const QUuid& id) {
    return MobileDecisionDelivery::apply(*MobileDecisionResolution::decode(body), state, &policy, id);
  }

  AppState state{&SessionTitle::ofRequest};
  Policy policy;
};

TEST_F(PhoneAnswers, APolicyBlockedAllowIsRefusedAndTheDenyGoesThrough) {
  auto client = present(hooktest::bashRequest("s1", "rm -rf ./scratch"));
  const QUuid id = state.pending().back().id;
  ASSERT_TRUE(policy.blockedPattern("rm -rf ./scratch"));
  EXPECT_EQ(answer(R"({"outcome":"allow"})", id), 403);
  EXPECT_EQ(answer(R"({"outcome":"allowAlways"})", id), 403);
  EXPECT_EQ(state.pending().size(), 1);
  EXPECT_EQ(answer(R"({"outcome":"deny"})", id), 200);
  EXPECT_TRUE(state.pending().isEmpty());
  EXPECT_EQ(client->waitForClose().singleLine(), QByteArray(R"({"decision":"deny"})"));
  EXPECT_EQ(answer(R"({"outcome":"deny"})", id), 404);
}

TEST_F(PhoneAnswers, ABlankDenyMessageIsAPlainDeny) {
  for (const QByteArray& body : {QByteArray(R"({"outcome":"denyWithMessage","message":"   "})"),
                                 QByteArray(R"({"outcome":"denyWithMessage","message":""})"),
                                 QByteArray(R"({"outcome":"denyWithMessage"})")}) {
    SCOPED_TRACE(body.toStdString());
    auto client = present(hooktest::bashRequest("s1", "make"));
    const QUuid id = state.pending().back().id;
    EXPECT_EQ(answer(body, id), 200);
    EXPECT_TRUE(state.pending().isEmpty());
    EXPECT_EQ(client->waitForClose().singleLine(), QByteArray(R"({"decision":"deny"})"));
  }
}

TEST_F(PhoneAnswers, AllowAlwaysOfAHarmlessCommandKeepsItsRule) {
  auto client = present(hooktest::bashRequest("s1", "make"));
  const QUuid id = state.pending().back().id;
  EXPECT_EQ(answer(R"({"outcome":"allowAlways"})", id), 200);
  EXPECT_EQ(client->waitForClose().singleLine(), QByteArray(R"json({"decision":"allow_always","permission_rule":"Bash(make)"})json"));
  EXPECT_EQ(answer(R"({"outcome":"allow"})", id), 404);
}

TEST_F(PhoneAnswers, PositionKeysBecomeThePrompts) {
  struct Case {
    const char* body;
    int status;
    QByteArray line;  // what the hook command receives; empty: nothing yet
  } cases[] = {
      {R"({"outcome":"answers","answers":{"1":"Yes"}})", 400, {}},
      {R"({"outcome":"answers","answers":{"00":"Yes"}})", 400, {}},
      {R"({"outcome":"answers","answers":{"Ship?":"Yes"}})", 400, {}},
      {R"({"outcome":"answers","answers":{"0":"Yes"}})", 200, R"({"answers":{"Ship it?":"Yes"},"decision":"answer"})"},
      {R"({"outcome":"answers","answers":{"Ship it?":"No"}})", 200, R"({"answers":{"Ship it?":"No"},"decision":"answer"})"},
      {R"({"outcome":"answers"})", 200, R"({"answers":{},"decision":"answer"})"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.body);
    auto client = present(question());
    const QUuid id = state.pending().back().id;
    EXPECT_EQ(answer(c.body, id), c.status);
    if (c.line.isEmpty()) {
      EXPECT_EQ(state.pending().back().id, id);  // still open
      state.resolve(state.pending().back(), Decision::pass);
      continue;
    }
    EXPECT_EQ(client->waitForClose().singleLine(), c.line);
  }
}

}  // namespace

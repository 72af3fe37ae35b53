#include "protocol/hook_message.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QJsonDocument>

#include "support/test_env.h"

namespace {

// A fixture file as the hook command forwards it: the hook input re-encoded on one line.
QByteArray fixtureLine(const char* name) {
  QFile file(testenv::source(QStringLiteral("tests/app/protocol/fixtures/") + QLatin1String(name)));
  EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name;
  return QJsonDocument::fromJson(file.readAll()).toJson(QJsonDocument::Compact);
}

PendingDecision requestFrom(const char* name) {
  const auto message = HookMessage::parse(fixtureLine(name));
  EXPECT_TRUE(message) << name;
  if (!message) return {};
  EXPECT_EQ(message->type, HookMessage::Type::request) << name;
  return message->decision;
}

TEST(HookMessageTest, BashPermissionWithSuggestion) {
  const auto message = HookMessage::parse(fixtureLine("permission_request_bash.json"));
  ASSERT_TRUE(message);
  const PendingDecision& d = message->decision;
  EXPECT_EQ(d.kind, PendingDecision::Kind::permission);
  EXPECT_FALSE(d.id.isNull());
  EXPECT_EQ(d.toolName, "Bash");
  EXPECT_EQ(d.summary, "npm run build -- --mode production");
  EXPECT_EQ(d.detail, "Build the production bundle");
  EXPECT_EQ(d.standingPermissionRule, "Bash(npm run build:*)");
  EXPECT_EQ(d.sessionId, "a1b2c3d4-e5f6-4789-9abc-def012345678");
  EXPECT_EQ(d.cwd, "/home/ana/src/shop");
  EXPECT_TRUE(d.questions.isEmpty());
  EXPECT_EQ(d.sessionTitle, std::nullopt);
  EXPECT_EQ(message->transcriptPath,
            "/home/ana/.claude/projects/-home-ana-src-shop/a1b2c3d4-e5f6-4789-9abc-def012345678.jsonl");
  EXPECT_LE(qAbs(d.receivedAt.secsTo(QDateTime::currentDateTimeUtc())), 5);
  // Two requests never share an id.
  EXPECT_NE(HookMessage::parse(fixtureLine("permission_request_bash.json"))->decision.id, d.id);
}

TEST(HookMessageTest, GlobWithPathAndNoUsableSuggestion) {
  const PendingDecision d = requestFrom("permission_request_glob.json");
  EXPECT_EQ(d.summary, "**/*.test.ts em packages");
  EXPECT_EQ(d.detail, std::nullopt);
  EXPECT_EQ(d.standingPermissionRule, "Glob");
}

TEST(HookMessageTest, PlanModeExit) {
  const PendingDecision d = requestFrom("permission_request_exit_plan_mode.json");
  EXPECT_EQ(d.kind, PendingDecision::Kind::permission);
  EXPECT_EQ(d.summary, "Move checkout to the new payments API");
  EXPECT_EQ(d.standingPermissionRule, "ExitPlanMode");
}

TEST(HookMessageTest, ThreeQuestionsWithMissingLabels) {
  const PendingDecision d = requestFrom("pre_tool_use_ask_user_question.json");
  EXPECT_EQ(d.kind, PendingDecision::Kind::question);
  EXPECT_EQ(d.toolName, "AskUserQuestion");
  EXPECT_EQ(d.summary, "Which database should the service use? (+2)");
  EXPECT_EQ(d.detail, std::nullopt);
  EXPECT_EQ(d.standingPermissionRule, "AskUserQuestion");
  ASSERT_EQ(d.questions.size(), 3);
  EXPECT_EQ(d.questions[0], (DecisionQuestion{0, "Database", "Which database should the service use?",
                                              {{0, "PostgreSQL", "Relational, already used by billing"},
                                               {1, "SQLite", "Single file, no server"}},
                                              false}));
  EXPECT_TRUE(d.questions[1].multiSelect);
  EXPECT_EQ(d.questions[1].options.size(), 3);
  EXPECT_EQ(d.questions[1].options[2], (DecisionOption{2, "Export", "CSV export"}));
  // Missing multiSelect reads false; a missing label is the position counting from 1.
  EXPECT_FALSE(d.questions[2].multiSelect);
  EXPECT_EQ(d.questions[2].options[0], (DecisionOption{0, "Yes", ""}));
  EXPECT_EQ(d.questions[2].options[1], (DecisionOption{1, "2", "Leave it for later"}));
}

TEST(HookMessageTest, ANonObjectAmongTheQuestionsMakesAPermission) {
  const PendingDecision d = requestFrom("pre_tool_use_ask_non_object_question.json");
  EXPECT_EQ(d.kind, PendingDecision::Kind::permission);
  EXPECT_TRUE(d.questions.isEmpty());
  EXPECT_EQ(d.toolName, "AskUserQuestion");
}

TEST(HookMessageTest, OddShapesOfTheHookInput) {
  struct Case {
    const char* line;
    const char* tool;
    PendingDecision::Kind kind;
    const char* summary;
    int questions;
  };
  const Case cases[] = {
      {R"({})", "?", PendingDecision::Kind::permission, "", 0},
      {R"({"tool_name":3,"tool_input":"ls"})", "?", PendingDecision::Kind::permission, "", 0},
      {R"({"tool_name":"AskUserQuestion","tool_input":{"questions":[{"question":"Only one?"}]}})",
       "AskUserQuestion", PendingDecision::Kind::question, "Only one?", 1},
      {R"({"tool_name":"AskUserQuestion","tool_input":{"questions":[]}})", "AskUserQuestion",
       PendingDecision::Kind::permission, "", 0},
      {R"({"tool_name":"AskUserQuestion","tool_input":{"questions":[{"options":[{"label":"a"},"b"]}]}})",
       "AskUserQuestion", PendingDecision::Kind::question, "", 1},
      {R"({"tool_name":"Bash","hook_event_name":"stop","tool_input":{"command":"make"}})", "Bash",
       PendingDecision::Kind::permission, "make", 0},
  };
  for (const Case& c : cases) {
    const auto message = HookMessage::parse(QByteArray(c.line));
    ASSERT_TRUE(message) << c.line;
    ASSERT_EQ(message->type, HookMessage::Type::request) << c.line;
    EXPECT_EQ(message->decision.toolName, c.tool) << c.line;
    EXPECT_EQ(message->decision.kind, c.kind) << c.line;
    EXPECT_EQ(message->decision.summary, c.summary) << c.line;
    EXPECT_EQ(message->decision.questions.size(), c.questions) << c.line;
  }
  // Options that are not all objects give a question without options.
  const auto mixed = HookMessage::parse(QByteArray(cases[4].line));
  EXPECT_TRUE(mixed->decision.questions[0].options.isEmpty());
}

TEST(HookMessageTest, ControlAndStopAreToldApartInOrder) {
  auto control = HookMessage::parse(R"({"control":"resolve","decision":"allow_always","hook_event_name":"Stop"})");
  ASSERT_TRUE(control);
  EXPECT_EQ(control->type, HookMessage::Type::control);
  EXPECT_EQ(control->controlAction, "resolve");
  EXPECT_EQ(control->controlDecision, Decision::allowAlways);
  // "control" that is not a string is not a control message.
  auto stop = HookMessage::parse(R"({"control":1,"hook_event_name":"Stop","session_id":"s"})");
  ASSERT_TRUE(stop);
  EXPECT_EQ(stop->type, HookMessage::Type::stop);
  EXPECT_EQ(stop->stop.sessionId, "s");
  EXPECT_EQ(HookMessage::parse(R"({"control":"resolve","decision":"ALLOW"})")->controlDecision, std::nullopt);
  EXPECT_EQ(HookMessage::parse(R"({"control":"resolve","decision":true})")->controlDecision, std::nullopt);
}

}  // namespace

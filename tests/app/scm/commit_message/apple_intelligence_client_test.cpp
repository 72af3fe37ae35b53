#include <gtest/gtest.h>

#include <QStringList>

#include "kit/text/graphemes.h"
#include "kit/localization_manager.h"
#include "scm/commit_message/apple_intelligence_client.h"
#include "scm/commit_message/apple_intelligence_commit_message.h"

namespace {

using namespace AppleIntelligenceClient;

// A model that answers from a script, one entry a request, and keeps what it was asked.
class ScriptedModel : public OnDeviceModel {
 public:
  Availability available = Availability::available;
  QList<Answer> script;
  QStringList prompts;
  QStringList instructions;

  Availability availability() const override { return available; }
  Answer respond(const QString& given, const QString& prompt) override {
    instructions.append(given);
    prompts.append(prompt);
    return script.isEmpty() ? Answer{QStringLiteral("feat: done"), {}} : script.takeFirst();
  }
};

OnDeviceModel::Answer tooLarge() { return {std::nullopt, QStringLiteral("Exceeded model context window size")}; }

QString promptWithDiff(qsizetype bodyLength, qsizetype total) {
  const QString head = QStringLiteral("Branch: main\n\nStaged patch:\n```diff\n");
  const QString tail = QStringLiteral("\n```");
  const QString body(bodyLength, 'd');
  return head + body + tail + QString(std::max<qsizetype>(0, total - head.size() - bodyLength - tail.size()), 't');
}

TEST(AppleIntelligenceClient, AvailabilityReasons) {
  ScriptedModel model;
  EXPECT_EQ(availabilityMessage(model), std::nullopt);
  const QList<std::pair<OnDeviceModel::Availability, QString>> reasons{
      {OnDeviceModel::Availability::notEnabled, "Source Control AI Apple Not Enabled"},
      {OnDeviceModel::Availability::notReady, "Source Control AI Apple Not Ready"},
      {OnDeviceModel::Availability::unavailable, "Source Control AI Apple Unavailable"}};
  for (const auto& [availability, key] : reasons) {
    model.available = availability;
    EXPECT_EQ(availabilityMessage(model), localized(key));
    const CommitMessageAI::Outcome outcome = generatePlainText("prompt", model);
    EXPECT_FALSE(outcome.succeeded);
    EXPECT_EQ(outcome.text, localized(key));
  }
  EXPECT_TRUE(model.prompts.isEmpty());  // an unavailable model is never asked
  // This build's own model is unavailable, and no model at all is the system without one.
  EXPECT_EQ(availabilityMessage(), localized("Source Control AI Apple Unavailable"));
  EXPECT_EQ(AppleIntelligenceCommitMessage::generate("x", nullptr).text, localized("Source Control AI Apple Unavailable OS"));
}

TEST(AppleIntelligenceClient, AnswersAreTrimmedAndAnEmptyOneFails) {
  ScriptedModel model;
  model.script = {{QStringLiteral("  feat: x \n"), {}}, {QStringLiteral(" \n\t"), {}}, {std::nullopt, QStringLiteral("Rate limited")}};
  EXPECT_EQ(generatePlainText("p", model).text, "feat: x");
  const CommitMessageAI::Outcome empty = generatePlainText("p", model);
  EXPECT_FALSE(empty.succeeded);
  EXPECT_EQ(empty.text, localized("Source Control AI Apple Empty Response"));
  const CommitMessageAI::Outcome other = generatePlainText("p", model);
  EXPECT_FALSE(other.succeeded);
  EXPECT_EQ(other.text, "Rate limited");
  EXPECT_EQ(model.instructions.first(), CommitMessageAI::onDeviceInstructions());
}

TEST(AppleIntelligenceClient, ContextSizeErrors) {
  for (const char* text : {"Exceeded model context window size", "Too many tokens", "context LIMIT", "Context too large"})
    EXPECT_TRUE(isContextSizeError(QString::fromUtf8(text))) << text;
  for (const char* text : {"Context unavailable", "Rate limited", "exceeded quota"})
    EXPECT_FALSE(isContextSizeError(QString::fromUtf8(text))) << text;
}

TEST(AppleIntelligenceClient, RetriesOnlyAPromptOverTwelveHundredCharacters) {
  ScriptedModel atLimit;
  atLimit.script = {tooLarge()};
  const CommitMessageAI::Outcome refused = generatePlainText(promptWithDiff(600, 1200), atLimit);
  EXPECT_EQ(refused.text, localized("Source Control AI Apple Context Too Large"));
  EXPECT_EQ(atLimit.prompts.size(), 1);

  ScriptedModel overLimit;
  overLimit.script = {tooLarge()};
  const QString prompt = promptWithDiff(900, 1201);
  EXPECT_EQ(generatePlainText(prompt, overLimit).text, "feat: done");
  ASSERT_EQ(overLimit.prompts.size(), 2);
  EXPECT_EQ(overLimit.prompts[1], shrinkContextBlock(prompt));

  ScriptedModel always;
  always.script = {tooLarge(), tooLarge(), tooLarge(), tooLarge()};
  EXPECT_EQ(generatePlainText(promptWithDiff(3000, 5000), always).text, localized("Source Control AI Apple Context Too Large"));
  EXPECT_EQ(always.prompts.size(), 3);
}

TEST(AppleIntelligenceClient, ShrinkingTheDiff) {
  const QString marker = QStringLiteral("\n\n[diff truncated for model context]");
  EXPECT_EQ(marker.size(), 36);
  struct Case {
    qsizetype body;
    qsizetype kept;
  };
  for (const Case& c : QList<Case>{{300, 300}, {3000, 2000}, {601, 400}, {900, 600}}) {
    const QString prompt = promptWithDiff(c.body, 0);
    const QString shrunk = shrinkContextBlock(prompt);
    const qsizetype head = prompt.indexOf("```diff\n") + 8;
    EXPECT_EQ(shrunk, prompt.left(head) + QString(c.kept, 'd') + marker + "\n```") << c.body;
  }
  EXPECT_EQ(shrinkContextBlock(promptWithDiff(300, 0)).size(), promptWithDiff(300, 0).size() + 36);
  // Without a whole fence: the first two thirds, no marker.
  const QString plain(1500, 'x');
  EXPECT_EQ(shrinkContextBlock(plain), QString(1000, 'x'));
  const QString openOnly = "```diff\n" + QString(1492, 'x');
  EXPECT_EQ(shrinkContextBlock(openOnly), openOnly.left(1000));
  // Counted in characters: a cut never splits one.
  const QString accents = QStringLiteral("e\u0301").repeated(900);
  EXPECT_EQ(Graphemes::count(shrinkContextBlock(accents)), 600);
}

}  // namespace

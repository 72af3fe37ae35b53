#include "gateways/claude_model.h"

#include <gtest/gtest.h>

#include <QSet>

namespace {

TEST(ClaudeModelTest, CasesInPickerOrderWithTheirIdsAndLabels) {
  const std::vector<std::tuple<ClaudeModel, QString, QString>> expected = {
      {ClaudeModel::opus48, "claude-opus-4-8", "Opus 4.8"},
      {ClaudeModel::sonnet5, "claude-sonnet-5", "Sonnet 5"},
      {ClaudeModel::haiku45, "claude-haiku-4-5", "Haiku 4.5"},
      {ClaudeModel::fable5, "claude-fable-5", "Fable 5"},
  };
  ASSERT_EQ(ClaudeModels::allCases.size(), expected.size());
  for (size_t i = 0; i < expected.size(); ++i) {
    const auto& [model, raw, label] = expected[i];
    EXPECT_EQ(ClaudeModels::allCases[i], model);
    EXPECT_EQ(ClaudeModels::rawValue(model), raw);
    EXPECT_EQ(ClaudeModels::id(model), raw);
    EXPECT_EQ(ClaudeModels::label(model), label);
    EXPECT_EQ(ClaudeModels::fromRawValue(raw), model);
    EXPECT_EQ(qHash(model, 7), qHash(raw, 7));
  }
}

TEST(ClaudeModelTest, OnlyTheExactRawValueNamesACase) {
  for (const char* text : {"CLAUDE-HAIKU-4-5", "Claude-haiku-4-5", "", " claude-haiku-4-5", "claude-haiku-4-5 ",
                           "haiku45", "Haiku 4.5"})
    EXPECT_FALSE(ClaudeModels::fromRawValue(QString::fromUtf8(text))) << text;
  const QSet<ClaudeModel> set{ClaudeModel::haiku45, ClaudeModel::haiku45, ClaudeModel::opus48};
  EXPECT_EQ(set.size(), 2);
}

}  // namespace

#include "gateways/claude_model.h"

namespace ClaudeModels {

QString rawValue(ClaudeModel model) {
  switch (model) {
    case ClaudeModel::opus48: return QStringLiteral("claude-opus-4-8");
    case ClaudeModel::sonnet5: return QStringLiteral("claude-sonnet-5");
    case ClaudeModel::haiku45: return QStringLiteral("claude-haiku-4-5");
    case ClaudeModel::fable5: return QStringLiteral("claude-fable-5");
  }
  return {};
}

QString label(ClaudeModel model) {
  switch (model) {
    case ClaudeModel::opus48: return QStringLiteral("Opus 4.8");
    case ClaudeModel::sonnet5: return QStringLiteral("Sonnet 5");
    case ClaudeModel::haiku45: return QStringLiteral("Haiku 4.5");
    case ClaudeModel::fable5: return QStringLiteral("Fable 5");
  }
  return {};
}

std::optional<ClaudeModel> fromRawValue(QStringView text) {
  for (ClaudeModel model : allCases)
    if (text == rawValue(model)) return model;
  return std::nullopt;
}

}  // namespace ClaudeModels

// The agent vendor's model identifiers that the app's own API calls may use, in picker order.
#pragma once

#include <QHashFunctions>
#include <QString>
#include <QStringView>
#include <array>
#include <optional>

enum class ClaudeModel { opus48, sonnet5, haiku45, fable5 };

namespace ClaudeModels {

inline constexpr std::array<ClaudeModel, 4> allCases{ClaudeModel::opus48, ClaudeModel::sonnet5,
                                                     ClaudeModel::haiku45, ClaudeModel::fable5};

// The model id sent to the API ("claude-haiku-4-5"); also the picker id and the stored value.
QString rawValue(ClaudeModel model);
inline QString id(ClaudeModel model) { return rawValue(model); }
// Shown verbatim by the model pickers ("Haiku 4.5"); not a localisation key.
QString label(ClaudeModel model);
// The case whose raw value equals the text exactly (case-sensitive), else nothing.
std::optional<ClaudeModel> fromRawValue(QStringView text);

}  // namespace ClaudeModels

inline size_t qHash(ClaudeModel model, size_t seed = 0) noexcept {
  return qHash(ClaudeModels::rawValue(model), seed);
}

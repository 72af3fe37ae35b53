// Writes a commit message with the on-device model: tells whether it can be used, sends one
// prompt under the base prompt's instructions and, when the model finds the prompt too large
// for its context, shortens the staged diff inside it and tries again (at most three requests).
// Blocking while the model works: call it off the main thread.
#pragma once

#include <QString>
#include <optional>

#include "scm/commit_message/commit_message_ai.h"
#include "scm/commit_message/on_device_model.h"

namespace AppleIntelligenceClient {

inline constexpr qsizetype kRetryAbove = 1'200;  // characters of the prompt
inline constexpr int kMaxShrinks = 2;
inline constexpr qsizetype kMinKeptDiff = 400;

// None when the model can be used, else why not (localised).
std::optional<QString> availabilityMessage(const OnDeviceModel& model = OnDeviceModel::system());
// The trimmed answer, or a failure text.
CommitMessageAI::Outcome generatePlainText(const QString& contextBlock, OnDeviceModel& model = OnDeviceModel::system());
// An error description that says the prompt did not fit the model's context.
bool isContextSizeError(const QString& errorDescription);
// The prompt with its diff cut to two thirds (at least 400 characters) and a marker after it;
// without a whole diff fence, the prompt's first two thirds.
QString shrinkContextBlock(const QString& prompt);

}  // namespace AppleIntelligenceClient

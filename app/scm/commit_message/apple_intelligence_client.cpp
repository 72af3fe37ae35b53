#include "scm/commit_message/apple_intelligence_client.h"

#include <algorithm>

#include "kit/text/graphemes.h"
#include "kit/localization_manager.h"

namespace AppleIntelligenceClient {
namespace {

const QString kDiffOpener = QStringLiteral("```diff\n");
const QString kDiffCloser = QStringLiteral("\n```");
const QString kTruncationMarker = QStringLiteral("\n\n[diff truncated for model context]");

QString twoThirdsOf(const QString& text) {
  return text.left(Graphemes::prefixEnd(text, Graphemes::count(text) * 2 / 3));
}

}  // namespace

std::optional<QString> availabilityMessage(const OnDeviceModel& model) {
  switch (model.availability()) {
    case OnDeviceModel::Availability::available: return std::nullopt;
    case OnDeviceModel::Availability::notEnabled: return localized(QStringLiteral("Source Control AI Apple Not Enabled"));
    case OnDeviceModel::Availability::notReady: return localized(QStringLiteral("Source Control AI Apple Not Ready"));
    case OnDeviceModel::Availability::unavailable: break;
  }
  return localized(QStringLiteral("Source Control AI Apple Unavailable"));
}

CommitMessageAI::Outcome generatePlainText(const QString& contextBlock, OnDeviceModel& model) {
  if (const auto reason = availabilityMessage(model)) return CommitMessageAI::Outcome::failure(*reason);
  const QString tooLarge = localized(QStringLiteral("Source Control AI Apple Context Too Large"));
  const QString instructions = CommitMessageAI::onDeviceInstructions();
  QString prompt = contextBlock;
  for (int shrinks = 0;;) {
    const OnDeviceModel::Answer answer = model.respond(instructions, prompt);
    if (answer.content) {
      const QString text = answer.content->trimmed();
      if (text.isEmpty()) return CommitMessageAI::Outcome::failure(localized(QStringLiteral("Source Control AI Apple Empty Response")));
      return CommitMessageAI::Outcome::success(text);
    }
    if (!isContextSizeError(answer.errorDescription)) return CommitMessageAI::Outcome::failure(answer.errorDescription);
    if (Graphemes::count(prompt) <= kRetryAbove || shrinks == kMaxShrinks) return CommitMessageAI::Outcome::failure(tooLarge);
    prompt = shrinkContextBlock(prompt);
    ++shrinks;
  }
}

bool isContextSizeError(const QString& errorDescription) {
  const QString text = errorDescription.toLower();
  if (text.contains(QLatin1String("token"))) return true;
  return text.contains(QLatin1String("context")) &&
         (text.contains(QLatin1String("exceed")) || text.contains(QLatin1String("limit")) ||
          text.contains(QLatin1String("large")));
}

QString shrinkContextBlock(const QString& prompt) {
  const qsizetype opener = prompt.indexOf(kDiffOpener);
  const qsizetype bodyStart = opener < 0 ? -1 : opener + kDiffOpener.size();
  const qsizetype closer = opener < 0 ? -1 : prompt.indexOf(kDiffCloser, bodyStart);
  if (closer < 0) return twoThirdsOf(prompt);
  const QString body = prompt.mid(bodyStart, closer - bodyStart);
  const qsizetype keep = std::max(kMinKeptDiff, Graphemes::count(body) * 2 / 3);
  return prompt.left(bodyStart) + body.left(Graphemes::prefixEnd(body, keep)) + kTruncationMarker + prompt.mid(closer);
}

}  // namespace AppleIntelligenceClient

#include "tendrel/tendrel_guard.h"

#include <cmath>

#include "tendrel/tendrel_resume.h"

namespace TendrelGuard {
namespace {

double perMillion(qint64 tokens, double rate, double multiplier) {
  return double(tokens) * rate * multiplier / 1'000'000.0;
}

TendrelGuardPrompt coldCachePrompt(const CacheBar& bar, const std::optional<double>& rate) {
  TendrelGuardPrompt prompt;
  prompt.prefixTokens = bar.prefixTokens;
  prompt.writeMultiplier = TendrelResume::writeMultiplier(bar.ttl);
  if (rate) {
    prompt.costAfter = perMillion(bar.prefixTokens, *rate, prompt.writeMultiplier);
    prompt.costIfUntouched = perMillion(bar.prefixTokens, *rate, TendrelResume::readMultiplier);
    prompt.rateInput = rate;
  }
  return prompt;
}

TendrelGuardPrompt commandPrompt(const CacheBar& bar, TendrelCommand command, const std::optional<double>& rate) {
  TendrelGuardPrompt prompt;
  prompt.command = command;
  prompt.prefixTokens = bar.prefixTokens;
  const double w = TendrelResume::writeMultiplier(bar.ttl);
  prompt.writeMultiplier = w;
  if (!rate) return prompt;
  const double r = *rate;
  const qint64 p = bar.prefixTokens;
  const qint64 f = bar.freshPrefixTokens;
  prompt.costIfUntouched = perMillion(p, r, TendrelResume::readMultiplier);
  prompt.rateInput = r;
  if (command == TendrelCommand::model) {
    prompt.costAfter = perMillion(p, r, w);
    return prompt;
  }
  if (f <= 0) return prompt;
  prompt.costAfter = perMillion(f, r, w);
  if (p > f) {
    const double saving = perMillion(p - f, r, TendrelResume::readMultiplier);
    if (saving > 0) prompt.paybackTurns = std::max<qint64>(1, qint64(std::ceil(*prompt.costAfter / saving - 1e-9)));
  }
  return prompt;
}

}  // namespace

std::optional<TendrelGuardPrompt> decide(const CacheBar& bar, const std::optional<TendrelCommand>& command,
                                         const QDateTime& now) {
  const QString contextModel = bar.contextModel();
  const QString model = contextModel.isEmpty() ? bar.model : contextModel;
  const auto resume = bar.resumeCost();
  const bool expired = resume && now >= resume->coldAt;
  if (bar.invalidatedBy == QStringLiteral("/clear")) return std::nullopt;
  if (resume && resume->prefixTokens > 0 && TendrelResume::inputRate(resume->model) && expired)
    return coldCachePrompt(bar, TendrelResume::inputRate(model));
  if (expired || !command) return std::nullopt;
  return commandPrompt(bar, *command, TendrelResume::inputRate(model));
}

}  // namespace TendrelGuard

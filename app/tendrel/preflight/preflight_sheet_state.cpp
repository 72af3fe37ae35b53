#include "tendrel/preflight/preflight_sheet_state.h"

#include <QSet>
#include <cmath>

#include "kit/localization_manager.h"
#include "tendrel/tendrel_preflight_audit.h"
#include "tendrel/tendrel_usage_format.h"
#include "transcripts/usage_pricing.h"

namespace {

qint64 largestBudget(const QString& model) {
  const QList<qint64> options = TendrelPreflightAudit::autocompactOptions(model);
  return options.isEmpty() ? AmbrelConfig::fallbackBudget : options.last();
}

}  // namespace

const QStringList& PreflightSheetState::models() {
  static const QStringList list{QStringLiteral("claude-haiku-4-5"), QStringLiteral("claude-sonnet-5"),
                                QStringLiteral("claude-opus-5"), QStringLiteral("claude-fable-5")};
  return list;
}

const QStringList& PreflightSheetState::efforts() {
  static const QStringList list{QStringLiteral("low"), QStringLiteral("medium"), QStringLiteral("high"),
                                QStringLiteral("xhigh"), QStringLiteral("max")};
  return list;
}

PreflightSheetState PreflightSheetState::initial(const TendrelPreflightRequest& request) {
  const AmbrelConfig& proposed = request.config;
  PreflightSheetState state;
  state.model = proposed.model ? UsagePricing::canonical(*proposed.model) : kFallbackModel;
  if (!models().contains(state.model)) state.model = kFallbackModel;
  state.effort = proposed.effort.value_or(kFallbackEffort);
  if (!efforts().contains(state.effort)) state.effort = kFallbackEffort;
  state.burst = proposed.forceFiveMinute;
  state.disableMemory = true;
  state.autocompact = proposed.contextBudgetTokens
                          ? TendrelPreflightAudit::clampAutocompact(*proposed.contextBudgetTokens, state.model)
                          : largestBudget(state.model);
  return state;
}

void PreflightSheetState::setModel(const QString& next) {
  if (next == model) return;
  model = next;
  autocompact = autocompactTouched ? TendrelPreflightAudit::clampAutocompact(autocompact, model) : largestBudget(model);
}

void PreflightSheetState::pickAutocompact(qint64 tokens) {
  autocompact = tokens;
  autocompactTouched = true;
}

void PreflightSheetState::takeAudit(const PreflightAuditSnapshot& snapshot) {
  audit = snapshot;
  if (mcpEnabled.isEmpty())
    for (const McpServerAudit& server : snapshot.mcpServers) mcpEnabled.insert(server.name, false);
  loadingAudit = false;
}

QStringList PreflightSheetState::disabledServers() const {
  QStringList names;
  if (!audit) return names;
  QSet<QString> seen;
  for (const McpServerAudit& server : audit->mcpServers) {
    if (mcpEnabled.value(server.name, false) || seen.contains(server.name)) continue;
    seen.insert(server.name);
    names << server.name;
  }
  return names;
}

AmbrelConfig PreflightSheetState::config() const {
  AmbrelConfig config;
  config.forceFiveMinute = burst;
  config.model = model;
  config.effort = effort;
  config.contextBudgetTokens = autocompact;
  config.disableAutoMemory = disableMemory;
  config.disabledMcpServers = disabledServers();
  return config;
}

QString PreflightSheetState::modelHintKey(const QString& model) {
  const QString id = UsagePricing::canonical(model);
  if (id == QLatin1String("claude-haiku-4-5")) return QStringLiteral("Preflight Model Hint Haiku");
  if (id == QLatin1String("claude-opus-5") || id == QLatin1String("claude-opus-4-8"))
    return QStringLiteral("Preflight Model Hint Opus");
  if (id == QLatin1String("claude-fable-5") || id == QLatin1String("claude-mythos-5"))
    return QStringLiteral("Preflight Model Hint Fable");
  return QStringLiteral("Preflight Model Hint Sonnet");
}

qint64 PreflightSheetState::minutesUntil(const QDateTime& coldAt, const QDateTime& now) {
  const qint64 minutes = now.secsTo(coldAt) / 60;  // integer division truncates toward zero
  return minutes < 1 ? 0 : minutes;
}

QString PreflightSheetState::rotulo(const TendrelForkCandidate& candidate, const QDateTime& now) {
  const QString base = localizedFormat(QStringLiteral("Preflight Candidate"),
                                       {candidate.name, QString::number(minutesUntil(candidate.coldAt, now)),
                                        TendrelUsageFormat::tokens(candidate.prefixTokens)});
  if (!candidate.firstMessageDelta) return base;
  const double d = *candidate.firstMessageDelta;
  const bool saves = d >= 0;  // false for NaN too
  const QString key = saves ? QStringLiteral("Preflight Candidate Saves") : QStringLiteral("Preflight Candidate Costs");
  const double amount = std::isnan(d) ? 0 : std::fabs(d);
  return base + u' ' + localizedFormat(key, {TendrelUsageFormat::cost(amount)});
}

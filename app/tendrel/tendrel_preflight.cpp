#include "tendrel/tendrel_preflight.h"

#include "kit/text/text_lines.h"
#include "transcripts/usage_pricing.h"

namespace TendrelPreflight {
namespace {

bool isWord(const QString& value, std::initializer_list<const char*> words) {
  const QString word = TextLines::trimSpacesAndTabs(value).toLower();
  for (const char* candidate : words)
    if (word == QLatin1String(candidate)) return true;
  return false;
}

void environmentHazards(const QString& name, const QString& value, const QString& openRouterBaseURL,
                        QList<TendrelHazard>& into) {
  using Kind = TendrelHazard::Kind;
  if (name.startsWith(QLatin1String("DISABLE_PROMPT_CACHING")) && isWord(value, {"1", "true", "yes", "on"}))
    into.append({Kind::cachingDisabled, name});
  if (name == QLatin1String("ANTHROPIC_BASE_URL")) {
    const QString url = TextLines::trimSpacesAndTabs(value);
    if (!url.isEmpty())
      into.append({url.startsWith(openRouterBaseURL) ? Kind::openRouterGateway : Kind::customGateway, value});
  }
  if (name == QLatin1String("ENABLE_TOOL_SEARCH") && isWord(value, {"0", "false", "no", "off"}))
    into.append({Kind::toolSearchOff, name});
}

}  // namespace

QList<TendrelHazard> hazards(const QMap<QString, QString>& env, const std::optional<QString>& model,
                             const QString& openRouterBaseURL) {
  QList<TendrelHazard> found;
  for (auto it = env.begin(); it != env.end(); ++it)  // QMap: ascending by name
    environmentHazards(it.key(), it.value(), openRouterBaseURL, found);
  if (model) {
    const QString canonical = UsagePricing::canonical(*model);
    if (discouragedModels.contains(canonical))
      found.append({TendrelHazard::Kind::expensiveModel, UsagePricing::shortName(canonical)});
    if (canonical == QLatin1String("opusplan"))
      found.append({TendrelHazard::Kind::planModeSwitching, QStringLiteral("opusplan")});
  }
  return found;
}

}  // namespace TendrelPreflight

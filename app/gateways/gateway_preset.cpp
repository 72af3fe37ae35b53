#include "gateways/gateway_preset.h"

namespace {

GatewayPreset preset(const char* id, const char* name, const char* baseURL, GatewayPreset::Family family,
                     const char* noteKey) {
  return {QString::fromLatin1(id), QString::fromUtf8(name),
          baseURL ? std::optional<QString>(QString::fromLatin1(baseURL)) : std::nullopt, family,
          QString::fromLatin1(noteKey)};
}

}  // namespace

const QList<GatewayPreset>& GatewayPreset::all() {
  using F = Family;
  static const QList<GatewayPreset> presets{
      preset("ollama", "Ollama", "http://localhost:11434", F::local(), "Gateway Preset Note Ollama"),
      preset("lmstudio", "LM Studio", "http://localhost:1234", F::local(), "Gateway Preset Note Ignores Key"),
      preset("litellm", "LiteLLM", "http://localhost:4000", F::local(), "Gateway Preset Note Own Key"),
      preset("deepseek", "DeepSeek", "https://api.deepseek.com/anthropic", F::remote(), "Gateway Preset Note Own Key"),
      preset("moonshot", "Moonshot (Kimi)", "https://api.moonshot.ai/anthropic", F::remote(),
             "Gateway Preset Note Own Key"),
      preset("minimax", "MiniMax", "https://api.minimax.io/anthropic", F::remote(), "Gateway Preset Note Own Key"),
      preset("zai", "Z.ai (GLM)", "https://api.z.ai/api/anthropic", F::remote(), "Gateway Preset Note Own Key"),
      preset("openrouter", "OpenRouter", nullptr, F::ownSheet(std::nullopt), "Gateway Preset Note Own Sheet"),
      preset("bedrock", "Amazon Bedrock", nullptr, F::ownSheet(VaultKind::bedrock), "Gateway Preset Note Cloud"),
      preset("vertex", "Google Vertex AI", nullptr, F::ownSheet(VaultKind::vertex), "Gateway Preset Note Cloud"),
  };
  return presets;
}

QList<GatewayPreset> GatewayPreset::matching(const QString& query) {
  const QString needle = query.trimmed();
  if (needle.isEmpty()) return all();
  QList<GatewayPreset> kept;
  for (const GatewayPreset& candidate : all())
    if (candidate.name.contains(needle, Qt::CaseInsensitive) || candidate.id.contains(needle, Qt::CaseInsensitive))
      kept.append(candidate);
  return kept;
}

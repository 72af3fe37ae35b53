#include "gateways/templates/cloud_template_rules.h"

#include "gateways/bedrock_vault.h"
#include "gateways/vertex_vault.h"

namespace CloudTemplateRules {
namespace {

const QStringList& cloudManagedKeys(VaultKind kind) {
  return kind == VaultKind::bedrock ? BedrockVault::managedKeys() : VertexVault::managedKeys();
}

std::optional<QString> typedModel(const QString& model) {
  return model.isEmpty() ? std::nullopt : std::optional<QString>(model);
}

QString trimmedOfSpacesAndTabs(const QString& text) {
  qsizetype start = 0;
  qsizetype end = text.size();
  while (start < end && (text[start] == u' ' || text[start] == u'\t')) ++start;
  while (end > start && (text[end - 1] == u' ' || text[end - 1] == u'\t')) --end;
  return text.mid(start, end - start);
}

}  // namespace

bool podeCriar(const CloudSetupForm& form, bool storeReady) {
  if (!storeReady) return false;
  return form.isBedrock() || !trimmedOfSpacesAndTabs(form.projeto).isEmpty();
}

QStringList chavesAceitas(VaultKind kind) {
  QStringList keys = cloudManagedKeys(kind);
  keys.removeAll(QStringLiteral("CLAUDE_CODE_USE_BEDROCK"));
  keys.removeAll(QStringLiteral("CLAUDE_CODE_USE_VERTEX"));
  return keys;
}

QStringList chavesDoOutroProvedor(VaultKind kind) {
  const QStringList accepted = chavesAceitas(kind);
  QStringList keys;
  for (const QString& key : cloudManagedKeys(kind == VaultKind::bedrock ? VaultKind::vertex : VaultKind::bedrock))
    if (!accepted.contains(key)) keys.append(key);
  keys << QStringLiteral("ANTHROPIC_BASE_URL") << QStringLiteral("ANTHROPIC_AUTH_TOKEN");
  return keys;
}

EnvPairList paresDoMolde(const CloudSetupForm& form) {
  if (form.isBedrock()) {
    const BedrockVault::Credentials credentials{form.perfil, form.bearer, form.accessKey, form.secretKey,
                                                form.sessionToken};
    return BedrockVault::pairs(form.regiao, credentials, typedModel(form.modelo), typedModel(form.modeloRapido));
  }
  const QString region = form.regiao.isEmpty() ? QStringLiteral("global") : form.regiao;
  return VertexVault::pairs(region, form.projeto, form.arquivoCredencial, typedModel(form.modelo),
                            typedModel(form.modeloRapido));
}

QString defaultNameKey(VaultKind kind) {
  return kind == VaultKind::bedrock ? QStringLiteral("Bedrock Vault Default Name")
                                    : QStringLiteral("Vertex Vault Default Name");
}

}  // namespace CloudTemplateRules

#include "gateways/bedrock_vault.h"

#include "gateways/gateway_vault.h"

namespace BedrockVault {
namespace {

const QString kProfile = QStringLiteral("AWS_PROFILE");
const QString kBearer = QStringLiteral("AWS_BEARER_TOKEN_BEDROCK");
const QString kAccess = QStringLiteral("AWS_ACCESS_KEY_ID");
const QString kSecret = QStringLiteral("AWS_SECRET_ACCESS_KEY");
const QString kSession = QStringLiteral("AWS_SESSION_TOKEN");
const QString kUseBedrock = QStringLiteral("CLAUDE_CODE_USE_BEDROCK");

}  // namespace

const QStringList& managedKeys() {
  static const QStringList keys{kUseBedrock, QStringLiteral("AWS_REGION"), kProfile, kBearer, kAccess, kSecret,
                                kSession, QStringLiteral("ANTHROPIC_MODEL"),
                                QStringLiteral("ANTHROPIC_DEFAULT_HAIKU_MODEL")};
  return keys;
}

const QStringList& regionPrefixes() {
  static const QStringList prefixes{QStringLiteral("us"), QStringLiteral("eu"), QStringLiteral("apac"),
                                    QStringLiteral("us-gov"), QStringLiteral("global")};
  return prefixes;
}

const QStringList& knownModels() {
  static const QStringList models{QStringLiteral("anthropic.claude-opus-5"), QStringLiteral("anthropic.claude-opus-4-8"),
                                  QStringLiteral("anthropic.claude-sonnet-5"),
                                  QStringLiteral("anthropic.claude-sonnet-4-6"),
                                  QStringLiteral("anthropic.claude-haiku-4-5-20251001-v1:0")};
  return models;
}

EnvPairList pairs(const QString& region, const Credentials& credentials, const std::optional<QString>& model,
                  const std::optional<QString>& fastModel) {
  EnvPairList list{{kUseBedrock, QStringLiteral("1")}};
  GatewayVault::appendFieldsAndModels(list,
                                      {{QStringLiteral("AWS_REGION"), region},
                                       {kProfile, credentials.profile},
                                       {kBearer, credentials.bearerToken},
                                       {kAccess, credentials.accessKey},
                                       {kSecret, credentials.secretKey},
                                       {kSession, credentials.sessionToken}},
                                      model, fastModel);
  return list;
}

bool isComplete(const EnvVault& vault) {
  return !GatewayVault::enabledMap(vault).value(kUseBedrock).isEmpty();
}

Credentials credentials(const EnvVault& vault) {
  const auto read = [&vault](const QString& key) { return GatewayVault::valorNaoVazio(key, vault).value_or(QString()); };
  return {read(kProfile), read(kBearer), read(kAccess), read(kSecret), read(kSession)};
}

bool dependeDoAmbienteExterno(const EnvVault& vault) {
  const Credentials found = credentials(vault);
  return found.profile.isEmpty() && found.bearerToken.isEmpty() && found.accessKey.isEmpty();
}

}  // namespace BedrockVault

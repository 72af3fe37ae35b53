#include "gateways/gateway_vault.h"

#include <QUrl>

#include "gateways/bedrock_vault.h"
#include "gateways/vertex_vault.h"
#include "vault/vault_text.h"

namespace GatewayVault {

const QStringList& managedKeys() {
  static const QStringList keys{QStringLiteral("ANTHROPIC_AUTH_TOKEN"),
                                QStringLiteral("ANTHROPIC_MODEL"),
                                QStringLiteral("ANTHROPIC_DEFAULT_HAIKU_MODEL"),
                                QStringLiteral("ANTHROPIC_BASE_URL"),
                                QStringLiteral("ANTHROPIC_API_KEY"),
                                QStringLiteral("CLAUDE_CODE_ENABLE_GATEWAY_MODEL_DISCOVERY")};
  return keys;
}

const QStringList& managedKeys(const std::optional<VaultKind>& kind) {
  static const QStringList none;
  if (!kind) return none;
  switch (*kind) {
    case VaultKind::generic:
      return none;
    case VaultKind::bedrock:
      return BedrockVault::managedKeys();
    case VaultKind::vertex:
      return VertexVault::managedKeys();
    case VaultKind::openRouter:
    case VaultKind::gateway:
      return managedKeys();
  }
  return none;
}

bool holdsKey(const QStringList& keys, const QString& key) {
  const QString canonical = VaultText::canonical(key);
  return keys.contains(canonical);  // the templates' keys are ASCII, their own canonical form
}

std::optional<QString> normalizedBaseURL(const QString& raw) {
  QString text = raw.trimmed();
  if (text.isEmpty()) return std::nullopt;
  const QUrl url(text, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
  if (url.host().isEmpty()) return std::nullopt;
  while (text.endsWith(QLatin1Char('/'))) text.chop(1);
  if (text.endsWith(QLatin1String("/v1"), Qt::CaseInsensitive)) text.chop(3);
  while (text.endsWith(QLatin1Char('/'))) text.chop(1);
  if (text.isEmpty()) return std::nullopt;
  return text;
}

namespace {

// Where the user info of a normalised URL starts and ends (past its "@"); an empty range when
// the authority holds no "@".
std::pair<qsizetype, qsizetype> userInfoRange(const QString& base) {
  const qsizetype authority = base.indexOf(QLatin1String("://")) + 3;
  qsizetype end = authority;
  while (end < base.size() && !QStringView(u"/?#").contains(base.at(end))) ++end;
  const qsizetype at = end > authority ? base.lastIndexOf(QLatin1Char('@'), end - 1) : -1;
  return at >= authority ? std::pair{authority, at + 1} : std::pair{authority, authority};
}

}  // namespace

std::optional<QString> baseURLWithoutCredentials(const QString& raw) {
  std::optional<QString> base = normalizedBaseURL(raw);
  if (!base) return std::nullopt;
  const auto [start, end] = userInfoRange(*base);
  base->remove(start, end - start);
  return base;
}

bool carriesCredentials(const QString& raw) {
  const std::optional<QString> base = normalizedBaseURL(raw);
  if (!base) return false;
  const auto [start, end] = userInfoRange(*base);
  return end > start;
}

QHash<QString, QString> enabledMap(const EnvVault& vault) {
  QHash<QString, QString> map;
  for (const EnvVar& var : vault.vars)
    if (var.isEnabled) map.insert(VaultText::canonical(var.key), var.value);
  return map;
}

namespace {

const EnvVar* firstWithKey(const QString& key, const EnvVault& vault) {
  for (const EnvVar& var : vault.vars)
    if (VaultText::same(var.key, key)) return &var;
  return nullptr;
}

}  // namespace

std::optional<QString> valorNaoVazio(const QString& key, const EnvVault& vault) {
  const EnvVar* var = firstWithKey(key, vault);
  if (!var || var->value.isEmpty()) return std::nullopt;
  return var->value;
}

std::optional<QString> apiKey(const EnvVault& vault) {
  const EnvVar* var = firstWithKey(QStringLiteral("ANTHROPIC_AUTH_TOKEN"), vault);
  if (!var) return std::nullopt;
  return var->value;
}

bool isComplete(const EnvVault& vault) {
  const QHash<QString, QString> map = enabledMap(vault);
  const auto token = map.constFind(QStringLiteral("ANTHROPIC_AUTH_TOKEN"));
  const auto base = map.constFind(QStringLiteral("ANTHROPIC_BASE_URL"));
  return token != map.cend() && !token->trimmed().isEmpty() && base != map.cend() && !base->isEmpty() &&
         map.contains(QStringLiteral("ANTHROPIC_API_KEY"));
}

void appendFieldsAndModels(EnvPairList& list, const EnvPairList& fields, const std::optional<QString>& model,
                           const std::optional<QString>& fastModel) {
  for (const auto& [key, value] : fields)
    if (const QString kept = value.trimmed(); !kept.isEmpty()) list.append({key, kept});
  if (model && !model->isEmpty()) list.append({QStringLiteral("ANTHROPIC_MODEL"), *model});
  if (fastModel && !fastModel->isEmpty()) list.append({QStringLiteral("ANTHROPIC_DEFAULT_HAIKU_MODEL"), *fastModel});
}

EnvPairList pairs(const QString& baseURL, const QString& apiKey, const std::optional<QString>& model,
                  const std::optional<QString>& fastModel) {
  EnvPairList list{{QStringLiteral("ANTHROPIC_BASE_URL"), baseURL},
                   {QStringLiteral("ANTHROPIC_AUTH_TOKEN"), apiKey.trimmed()},
                   {QStringLiteral("ANTHROPIC_API_KEY"), QString()},
                   {QStringLiteral("CLAUDE_CODE_ENABLE_GATEWAY_MODEL_DISCOVERY"), QStringLiteral("1")}};
  appendFieldsAndModels(list, {}, model, fastModel);
  return list;
}

}  // namespace GatewayVault

#include "gateways/vertex_vault.h"

#include "gateways/gateway_vault.h"

namespace VertexVault {
namespace {

const QString kUseVertex = QStringLiteral("CLAUDE_CODE_USE_VERTEX");
const QString kProject = QStringLiteral("ANTHROPIC_VERTEX_PROJECT_ID");

}  // namespace

const QStringList& managedKeys() {
  static const QStringList keys{kUseVertex, QStringLiteral("CLOUD_ML_REGION"), kProject,
                                QStringLiteral("GOOGLE_APPLICATION_CREDENTIALS"), QStringLiteral("ANTHROPIC_MODEL"),
                                QStringLiteral("ANTHROPIC_DEFAULT_HAIKU_MODEL")};
  return keys;
}

const QStringList& knownModels() {
  static const QStringList models{QStringLiteral("claude-opus-5"), QStringLiteral("claude-opus-4-8"),
                                  QStringLiteral("claude-sonnet-5"), QStringLiteral("claude-sonnet-4-6"),
                                  QStringLiteral("claude-haiku-4-5@20251001")};
  return models;
}

const QStringList& knownRegions() {
  static const QStringList regions{QStringLiteral("global"), QStringLiteral("us"), QStringLiteral("eu"),
                                   QStringLiteral("us-east5"), QStringLiteral("europe-west1")};
  return regions;
}

EnvPairList pairs(const QString& region, const QString& projectId, const QString& credentialsFile,
                  const std::optional<QString>& model, const std::optional<QString>& fastModel) {
  EnvPairList list{{kUseVertex, QStringLiteral("1")}};
  GatewayVault::appendFieldsAndModels(list,
                                      {{QStringLiteral("CLOUD_ML_REGION"), region},
                                       {kProject, projectId},
                                       {QStringLiteral("GOOGLE_APPLICATION_CREDENTIALS"), credentialsFile}},
                                      model, fastModel);
  return list;
}

bool isComplete(const EnvVault& vault) {
  const QHash<QString, QString> map = GatewayVault::enabledMap(vault);
  return !map.value(kUseVertex).isEmpty() && !map.value(kProject).isEmpty();
}

}  // namespace VertexVault

// The template of a Google Vertex AI vault: the variables it owns, the choices the setup sheet
// offers, how the pairs are built and when the vault is usable.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "vault/env_vault.h"

namespace VertexVault {

// The Vertex switch, region, project, credentials file and the two models.
const QStringList& managedKeys();
const QStringList& knownModels();
const QStringList& knownRegions();

// The switch first; region, project and credentials file trimmed, each only when not blank;
// then the model and fast model (untrimmed) when given and not empty.
EnvPairList pairs(const QString& region, const QString& projectId, const QString& credentialsFile,
                  const std::optional<QString>& model, const std::optional<QString>& fastModel);
// Switched-on, non-empty CLAUDE_CODE_USE_VERTEX and ANTHROPIC_VERTEX_PROJECT_ID.
bool isComplete(const EnvVault& vault);

}  // namespace VertexVault

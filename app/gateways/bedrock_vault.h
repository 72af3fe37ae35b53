// The template of an Amazon Bedrock vault: the variables it owns, the choices the setup sheet
// offers, how the pairs are built, and what the vault leaves to the machine's own AWS setup.
#pragma once

#include <QString>
#include <QStringList>
#include <optional>

#include "vault/env_vault.h"

namespace BedrockVault {

// Every field is a text; empty means not set.
struct Credentials {
  QString profile;       // AWS_PROFILE
  QString bearerToken;   // AWS_BEARER_TOKEN_BEDROCK
  QString accessKey;     // AWS_ACCESS_KEY_ID
  QString secretKey;     // AWS_SECRET_ACCESS_KEY
  QString sessionToken;  // AWS_SESSION_TOKEN
  bool operator==(const Credentials&) const = default;
};

// The nine keys: the Bedrock switch, region, the five credentials, the two models.
const QStringList& managedKeys();
const QStringList& regionPrefixes();
const QStringList& knownModels();

// The switch first; region and credentials trimmed, each only when not blank; then the model
// and fast model (untrimmed) when given and not empty.
EnvPairList pairs(const QString& region, const Credentials& credentials, const std::optional<QString>& model,
                  const std::optional<QString>& fastModel);
// A switched-on, non-empty CLAUDE_CODE_USE_BEDROCK.
bool isComplete(const EnvVault& vault);
// Each field from the first variable of its key when not empty, else empty.
Credentials credentials(const EnvVault& vault);
// No profile, bearer token or access key: authentication comes from the machine's AWS setup.
bool dependeDoAmbienteExterno(const EnvVault& vault);

}  // namespace BedrockVault

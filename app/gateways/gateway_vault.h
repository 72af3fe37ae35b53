// The template of a custom Anthropic-compatible gateway vault (OpenRouter vaults share it): the
// variables it owns, how they are built from the user's input, when such a vault is usable, and
// the one normalisation of gateway base URLs that every comparison and request goes through.
// Pure functions; any thread.
#pragma once

#include <QHash>
#include <QString>
#include <QStringList>
#include <optional>

#include "vault/env_vault.h"

namespace GatewayVault {

// ANTHROPIC_AUTH_TOKEN, ANTHROPIC_MODEL, ANTHROPIC_DEFAULT_HAIKU_MODEL, ANTHROPIC_BASE_URL,
// ANTHROPIC_API_KEY, CLAUDE_CODE_ENABLE_GATEWAY_MODEL_DISCOVERY.
const QStringList& managedKeys();
// The keys a template of this kind owns: none for generic or no kind.
const QStringList& managedKeys(const std::optional<VaultKind>& kind);
// Whether `key` is one of `keys`, canonically equivalent forms equal.
bool holdsKey(const QStringList& keys, const QString& key);

// Trimmed; an http or https URL with a host, else none. Trailing "/" removed, then one final
// "/v1" (any case), then trailing "/" again; letter case, port, path and query kept as typed.
std::optional<QString> normalizedBaseURL(const QString& raw);
// The normalised base URL without its user-info part ("user:secret@"), the rest as typed: what
// the model catalogue keys and keeps. The app sends the key as a bearer token, never the
// credentials of a URL.
std::optional<QString> baseURLWithoutCredentials(const QString& raw);
// The URL normalises and names a user or a password.
bool carriesCredentials(const QString& raw);

// The switched-on variables as a map by canonical key; a later duplicate wins.
QHash<QString, QString> enabledMap(const EnvVault& vault);
// The value of the first variable with this key, switched on or off, when not empty; later
// duplicates are not consulted.
std::optional<QString> valorNaoVazio(const QString& key, const EnvVault& vault);
// The first ANTHROPIC_AUTH_TOKEN's value as stored (possibly empty), switched on or off.
std::optional<QString> apiKey(const EnvVault& vault);
// A non-blank key, a non-empty base URL and an ANTHROPIC_API_KEY of any value, all switched on.
bool isComplete(const EnvVault& vault);
// Base URL unchanged, key trimmed, an empty ANTHROPIC_API_KEY, model discovery on, then the
// model and fast model (untrimmed) when given and not empty.
EnvPairList pairs(const QString& baseURL, const QString& apiKey, const std::optional<QString>& model,
                  const std::optional<QString>& fastModel);
// The cloud templates' shared tail: each of `fields` trimmed, only when not blank, then the
// model and fast model (untrimmed) when given and not empty.
void appendFieldsAndModels(EnvPairList& list, const EnvPairList& fields, const std::optional<QString>& model,
                           const std::optional<QString>& fastModel);

}  // namespace GatewayVault

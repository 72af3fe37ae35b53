// OpenRouter vaults: gateway-template vaults whose base URL is OpenRouter's API root. That root is
// one setting, read here and nowhere else, so that every caller (the vaults, the model catalogue,
// the key probe, the hazard check) talks to the same host and tests can point it at loopback.
#pragma once

#include <QString>
#include <QStringList>

namespace OpenRouterVault {

inline constexpr const char* apiBaseURLKey = "openRouterApiBaseURL";
inline constexpr const char* defaultApiBaseURL = "https://openrouter.ai/api";

// The same six keys as the gateway template.
const QStringList& managedKeys();
// The settings value, or the default when unset or blank; no trailing "/".
QString apiBaseURL();

}  // namespace OpenRouterVault

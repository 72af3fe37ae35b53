#include "vault/vault_kind.h"

namespace VaultKinds {

QString textForm(VaultKind kind) {
  switch (kind) {
    case VaultKind::generic:
      return QStringLiteral("generic");
    case VaultKind::openRouter:
      return QStringLiteral("openRouter");
    case VaultKind::gateway:
      return QStringLiteral("gateway");
    case VaultKind::bedrock:
      return QStringLiteral("bedrock");
    case VaultKind::vertex:
      return QStringLiteral("vertex");
  }
  return {};
}

std::optional<VaultKind> fromText(const QString& text) {
  for (VaultKind kind : allCases)
    if (textForm(kind) == text) return kind;
  return std::nullopt;
}

bool isGateway(const std::optional<VaultKind>& kind) { return kind && *kind != VaultKind::generic; }

}  // namespace VaultKinds

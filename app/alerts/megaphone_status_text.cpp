#include "alerts/megaphone_status_text.h"

#include "kit/localization_manager.h"
#include "usage/usage_format.h"

namespace MegaphoneStatusText {

QString of(const ProviderUsage::Status& status, const std::optional<QDateTime>& resetAt) {
  using Kind = ProviderUsage::Kind;
  switch (status.kind) {
    case Kind::loading: return localized(QStringLiteral("Loading"));
    case Kind::ok:
      if (resetAt) return localizedFormat(QStringLiteral("Megaphone Resets At"), {UsageFormat::clock(*resetAt)});
      return localized(QStringLiteral("Megaphone No Window"));
    case Kind::unauthenticated: return localized(QStringLiteral("Login Status"));
    case Kind::keychainDenied: return localized(QStringLiteral("Permission Status"));
    case Kind::rateLimited: return localized(QStringLiteral("Megaphone Rate Limited"));
    case Kind::error: return localized(QStringLiteral("Megaphone Check Failed"));
  }
  return {};
}

}  // namespace MegaphoneStatusText

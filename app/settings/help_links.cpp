#include "settings/help_links.h"

namespace HelpLinks {

std::optional<QUrl> usable(const QString& text) {
  const QUrl url(text.trimmed(), QUrl::StrictMode);
  if (!url.isValid() || url.scheme() != QLatin1String("https") || url.host().isEmpty()) return std::nullopt;
  return url;
}

std::optional<QUrl> feedback() { return usable(QStringLiteral(AMBREL_FEEDBACK_URL)); }
std::optional<QUrl> support() { return usable(QStringLiteral(AMBREL_SUPPORT_URL)); }

}  // namespace HelpLinks

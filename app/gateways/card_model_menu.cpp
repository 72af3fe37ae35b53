#include "gateways/card_model_menu.h"

#include <QUrl>

#include "gateways/gateway_vault.h"
#include "kit/localization_manager.h"

namespace CardModelMenu {

QList<CompactItem> firstSection(const ModelChoice& choice) {
  return {CompactItem::section(localized(QStringLiteral("Cockpit OpenRouter Native Section"))),
          CompactItem::toggle(localized(QStringLiteral("Cockpit OpenRouter Automatic Item")),
                              choice.kind == ModelChoice::Kind::automatic, ModelChoice::automatic(),
                              ModelChoice::automatic()),
          CompactItem::toggle(localized(QStringLiteral("Cockpit OpenRouter Native Item")),
                              choice.kind == ModelChoice::Kind::native, ModelChoice::native(), ModelChoice::automatic())};
}

namespace {

bool isControl(char16_t c) { return c < 0x20 || c == 0x7F || c == 0x2028 || c == 0x2029; }

}  // namespace

bool isOfferableId(const QString& id) {
  if (id.isEmpty() || id.startsWith(QLatin1Char('-'))) return false;
  for (const QChar c : id)
    if (isControl(c.unicode())) return false;
  return true;
}

QString shownBaseURL(const QString& url) {
  const QUrl parsed(url.trimmed());
  if (!parsed.isValid()) return {};
  return parsed.toString(QUrl::RemoveUserInfo | QUrl::RemoveQuery | QUrl::RemoveFragment);
}

bool escolhaInerte(const ModelChoice& choice, const std::optional<QString>& choiceBaseURL,
                   const std::optional<QString>& baseURL) {
  if (choice.kind != ModelChoice::Kind::openRouter || !choiceBaseURL || !baseURL) return false;
  return GatewayVault::normalizedBaseURL(*choiceBaseURL) != GatewayVault::normalizedBaseURL(*baseURL);
}

}  // namespace CardModelMenu

#include "gateways/tendrel_gateway_seams.h"

#include "gateways/claude_credentials.h"
#include "gateways/messages_client.h"
#include "gateways/open_router_vault.h"
#include "tendrel/tendrel_gateway_access.h"
#include "tendrel/tendrel_usage_format.h"
#include "usage/usage_format.h"

namespace TendrelGatewaySeams {

void install() {
  TendrelGatewayAccess::Sources sources;
  sources.messagesBaseURL = &MessagesClient::baseURL;
  sources.openRouterBaseURL = &OpenRouterVault::apiBaseURL;
  sources.agentToken = []() -> std::optional<QString> {
    const ClaudeCredentials::TokenResult token = ClaudeCredentials::readToken();
    return token.hasToken() ? std::optional<QString>(token.value()) : std::nullopt;
  };
  sources.advise = [](const QString& dataset, const QString& instructions, const QString& label, QObject* context,
                      TendrelGatewayAccess::AdviceDone done) {
    MessagesClient::advise(dataset, instructions, label, context, [done](const MessagesClient::Outcome& outcome) {
      done({outcome.isSuccess(), outcome.text()});
    });
  };
  TendrelGatewayAccess::install(std::move(sources));
  TendrelUsageFormat::install([](qint64 count) { return UsageFormat::tokens(count); },
                              [](double dollars) { return UsageFormat::cost(dollars); });
}

}  // namespace TendrelGatewaySeams

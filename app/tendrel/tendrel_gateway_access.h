// What the supervisor takes from the model gateways without depending on them: the Messages API's
// base URL, the OpenRouter base URL, the agent's token (read after consent, at the moment of the call) and the advisor
// request. shell/app_hooks.cpp installs the real ones; until then there is no token and no
// advisor, so nothing leaves the machine.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <optional>

namespace TendrelGatewayAccess {

struct Advice {
  bool ok = false;
  QString text;  // the reply, or a failure text ready to show
};
using AdviceDone = std::function<void(const Advice&)>;

struct Sources {
  std::function<QString()> messagesBaseURL;
  std::function<std::optional<QString>()> agentToken;
  std::function<QString()> openRouterBaseURL;
  // dataset, instructions, label, context, done (on the context's thread).
  std::function<void(const QString&, const QString&, const QString&, QObject*, AdviceDone)> advise;
};

void install(Sources sources);
QString messagesBaseURL();
std::optional<QString> agentToken();
// The OpenRouter API base URL setting, no trailing "/" (default "https://openrouter.ai/api").
QString openRouterBaseURL();
// Answers a failure at once when no advisor is installed.
void advise(const QString& dataset, const QString& instructions, const QString& label, QObject* context,
            AdviceDone done);

}  // namespace TendrelGatewayAccess

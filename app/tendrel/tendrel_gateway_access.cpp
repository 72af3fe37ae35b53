#include "tendrel/tendrel_gateway_access.h"

#include <QTimer>

namespace TendrelGatewayAccess {
namespace {

Sources& installed() {
  static Sources sources;
  return sources;
}

}  // namespace

void install(Sources sources) { installed() = std::move(sources); }

QString messagesBaseURL() {
  return installed().messagesBaseURL ? installed().messagesBaseURL() : QStringLiteral("https://api.anthropic.com");
}

QString openRouterBaseURL() {
  return installed().openRouterBaseURL ? installed().openRouterBaseURL() : QStringLiteral("https://openrouter.ai/api");
}

std::optional<QString> agentToken() { return installed().agentToken ? installed().agentToken() : std::nullopt; }

void advise(const QString& dataset, const QString& instructions, const QString& label, QObject* context,
            AdviceDone done) {
  if (installed().advise) {
    installed().advise(dataset, instructions, label, context, std::move(done));
    return;
  }
  QTimer::singleShot(0, context, [done] { done({false, QStringLiteral("no advisor")}); });
}

}  // namespace TendrelGatewayAccess

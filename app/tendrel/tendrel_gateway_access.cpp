#include "tendrel/tendrel_gateway_access.h"

#include <QTimer>

namespace TendrelGatewayAccess {
namespace {

Sources& installedSources() {
  static Sources sources;
  return sources;
}

}  // namespace

void install(Sources sources) { installedSources() = std::move(sources); }

QString messagesBaseURL() {
  return installedSources().messagesBaseURL ? installedSources().messagesBaseURL() : QStringLiteral("https://api.anthropic.com");
}

QString openRouterBaseURL() {
  return installedSources().openRouterBaseURL ? installedSources().openRouterBaseURL() : QStringLiteral("https://openrouter.ai/api");
}

std::optional<QString> agentToken() { return installedSources().agentToken ? installedSources().agentToken() : std::nullopt; }

void advise(const QString& dataset, const QString& instructions, const QString& label, QObject* context,
            AdviceDone done) {
  if (installedSources().advise) {
    installedSources().advise(dataset, instructions, label, context, std::move(done));
    return;
  }
  QTimer::singleShot(0, context, [done] { done({false, QStringLiteral("no advisor")}); });
}

}  // namespace TendrelGatewayAccess

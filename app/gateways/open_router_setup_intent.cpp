#include "gateways/open_router_setup_intent.h"

OpenRouterSetupIntent& OpenRouterSetupIntent::shared() {
  static OpenRouterSetupIntent* intent = new OpenRouterSetupIntent;
  return *intent;
}

void OpenRouterSetupIntent::request() {
  ++token_;
  Q_EMIT tokenChanged(token_);
}

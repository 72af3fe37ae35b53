#include "gateways/open_router_setup_intent.h"

OpenRouterSetupIntent& OpenRouterSetupIntent::shared() {
  static OpenRouterSetupIntent* intent = new OpenRouterSetupIntent;
  return *intent;
}

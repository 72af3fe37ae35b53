#include "gateways/gateway_setup_intent.h"

GatewaySetupIntent& GatewaySetupIntent::shared() {
  static GatewaySetupIntent* intent = new GatewaySetupIntent;
  return *intent;
}

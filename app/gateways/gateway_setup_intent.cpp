#include "gateways/gateway_setup_intent.h"

GatewaySetupIntent& GatewaySetupIntent::shared() {
  static GatewaySetupIntent* intent = new GatewaySetupIntent;
  return *intent;
}

void GatewaySetupIntent::request() {
  ++token_;
  Q_EMIT tokenChanged(token_);
}

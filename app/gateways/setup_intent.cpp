#include "gateways/setup_intent.h"

void SetupIntent::request() {
  ++token_;
  Q_EMIT tokenChanged(token_);
}

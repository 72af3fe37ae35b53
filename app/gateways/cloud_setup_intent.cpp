#include "gateways/cloud_setup_intent.h"

CloudSetupIntent& CloudSetupIntent::shared() {
  static CloudSetupIntent* intent = new CloudSetupIntent;
  return *intent;
}

void CloudSetupIntent::request(VaultKind kind) {
  if (kind != kind_) {
    kind_ = kind;
    Q_EMIT kindChanged(kind_);
  }
  SetupIntent::request();
}

// The request for the vault window's gateway vault setup sheet.
#pragma once

#include "gateways/setup_intent.h"

class GatewaySetupIntent : public SetupIntent {
  Q_OBJECT

 public:
  static GatewaySetupIntent& shared();
};

// The request for the vault window's OpenRouter setup sheet.
#pragma once

#include "gateways/setup_intent.h"

class OpenRouterSetupIntent : public SetupIntent {
  Q_OBJECT

 public:
  static OpenRouterSetupIntent& shared();
};

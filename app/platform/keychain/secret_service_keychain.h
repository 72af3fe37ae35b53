// The keychain over the Secret Service (libsecret): items of any schema whose "service"
// attribute names the service.
#pragma once

#include "platform/keychain/keychain.h"

class SecretServiceKeychain : public Keychain {
 public:
  Item read(const QString& service) override;
};

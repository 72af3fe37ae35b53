// The keychain over the Secret Service (libsecret): items of any schema whose "service"
// attribute names the service. Items of our own carry the attributes "service" and "account" and
// hold raw bytes ("application/octet-stream"). No call asks for an unlock prompt: they run
// synchronously on the main thread, so a locked keyring is reported and the user unlocks it.
#pragma once

#include "platform/keychain/keychain.h"

class SecretServiceKeychain : public Keychain {
 public:
  Item read(const QString& service) override;
  Item readAccount(const QString& service, const QString& account) override;
  Item addAccount(const QString& service, const QString& account, const QByteArray& data) override;
  bool removeAccount(const QString& service, const QString& account) override;
};

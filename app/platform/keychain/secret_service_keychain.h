// The keychain over the Secret Service (libsecret): items of any schema whose "service"
// attribute names the service. Items of our own carry the attributes "service" and "account" and
// hold raw bytes ("application/octet-stream"). No call asks for an unlock prompt: they run
// synchronously on the main thread, so a locked keyring is reported and the user unlocks it; a
// keyring that only the call started (D-Bus activation, no keyring running before) is reported as
// no keyring service running, as long as that service runs.
#pragma once

#include "platform/keychain/keychain.h"

class SecretServiceKeychain : public Keychain {
 public:
  Item read(const QString& service) override;
  Item readAccount(const QString& service, const QString& account) override;
  Item addAccount(const QString& service, const QString& account, const QByteArray& data) override;
  bool removeAccount(const QString& service, const QString& account) override;

 private:
  // The two calls against the service; the public ones tell a locked keyring, or one without a
  // default collection, of a service that only this process's calls started as none running.
  Item readRunning(const QString& service, const QString& account);
  Item addRunning(const QString& service, const QString& account, const QByteArray& data);
};

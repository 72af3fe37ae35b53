// A keychain kept as files in one private folder, one file per service. It stands in for the
// Secret Service under the test host.
#pragma once

#include "platform/keychain/keychain.h"

class FileKeychain : public Keychain {
 public:
  explicit FileKeychain(QString folder);

  Item read(const QString& service) override;
  Item readAccount(const QString& service, const QString& account) override;
  // The item appears whole or not at all (linked into place), and an existing one is kept.
  Item addAccount(const QString& service, const QString& account, const QByteArray& data) override;
  bool removeAccount(const QString& service, const QString& account) override;
  // Stores (or replaces) the item; false when the file cannot be written.
  bool store(const QString& service, const QByteArray& data);
  // Removes the item; true when it is gone afterwards.
  bool remove(const QString& service);

  QString itemFile(const QString& service) const;
  QString accountFile(const QString& service, const QString& account) const;

 private:
  QString folder_;
};

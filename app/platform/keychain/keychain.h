// The app's keychain: secrets read by the name of their service.
//
// The real store is the Secret Service (libsecret); under the test host a file store in the
// temporary folder stands in for it, so tests never touch the user's keyring. Secrets that another
// program keeps in a file of its own (the agent CLI's login) are read through `readFile`, which
// answers in the same terms, so callers treat both sources alike.
//
// Items of our own are addressed by service and account. Their reads never mistake an item the
// store cannot hand over (a locked keyring, no Secret Service at all) for a missing one, so a
// caller that creates the item when it is missing never makes a second one over the first.
#pragma once

#include <QByteArray>
#include <QString>

class Keychain {
 public:
  struct Item {
    enum class Status { found, notFound, failed };
    Status status = Status::notFound;
    QByteArray data;  // the secret, when found
    int code = 0;     // when failed: the store's error number
    QString meaning;  // when failed: its message, "?" when the store gives none

    static Item found(QByteArray data) { return {Status::found, std::move(data), 0, {}}; }
    static Item notFound() { return {}; }
    static Item failed(int code, QString meaning) {
      return {Status::failed, {}, code, meaning.isEmpty() ? QStringLiteral("?") : std::move(meaning)};
    }
  };

  // The failure numbers of the account calls: one per condition, each with a fixed text.
  enum Failure : int {
    unavailable = 1,     // no Secret Service on the bus, or no bus
    locked = 2,          // the item or its collection is locked; the user unlocks and retries
    refused = 3,         // the service answered with an error
    malformedReply = 4,  // the service's answer made no sense (an unlocked item without a secret)
  };
  // The fixed, localised text of a failure number (the vault window's locked banner shows it).
  static QString failureText(int code);

  virtual ~Keychain() = default;

  // The generic password stored under `service` (no account named). A store that is not there
  // at all (no Secret Service on the bus) answers notFound; a refusal answers failed.
  virtual Item read(const QString& service) = 0;

  // The item of `service` and `account`, searched in every collection, locked ones included:
  // notFound only when the store answered and holds none; failed with one of `Failure`, its
  // `meaning` the store's own error text.
  virtual Item readAccount(const QString& service, const QString& account) = 0;
  // Adds the item unless one exists (never replacing) and answers the item then in force: when
  // another writer added one meanwhile, the earliest one, and the one just made is removed.
  virtual Item addAccount(const QString& service, const QString& account, const QByteArray& data) = 0;
  // Removes every item of `service` and `account`; true when none is left (none there is true).
  virtual bool removeAccount(const QString& service, const QString& account) = 0;

  // The process-wide keychain: the Secret Service, or the file store under the test host.
  static Keychain& shared();

  // A secret kept in a file: a missing file is notFound, any other failure to read it is failed
  // with the error number.
  static Item readFile(const QString& path);
};

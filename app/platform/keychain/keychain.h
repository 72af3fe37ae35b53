// The app's keychain: secrets read by the name of their service.
//
// The real store is the Secret Service (libsecret); under the test host a file store in the
// temporary folder stands in for it, so tests never touch the user's keyring. Secrets that another
// program keeps in a file of its own (the agent CLI's login) are read through `readFile`, which
// answers in the same terms, so callers treat both sources alike.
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

  virtual ~Keychain() = default;

  // The generic password stored under `service` (no account named). A store that is not there
  // at all (no Secret Service on the bus) answers notFound; a refusal answers failed.
  virtual Item read(const QString& service) = 0;

  // The process-wide keychain: the Secret Service, or the file store under the test host.
  static Keychain& shared();

  // A secret kept in a file: a missing file is notFound, any other failure to read it is failed
  // with the error number.
  static Item readFile(const QString& path);
};

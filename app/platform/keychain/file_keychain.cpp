#include "platform/keychain/file_keychain.h"

#include <QDir>
#include <QFile>

#include <cerrno>
#include <cstring>
#include <unistd.h>

#include "kit/atomic_file_writer.h"
#include "kit/settings_values.h"

FileKeychain::FileKeychain(QString folder) : folder_(std::move(folder)) {}

QString FileKeychain::itemFile(const QString& service) const {
  // Percent-encoded, so a service name can never leave the folder.
  return QDir(folder_).filePath(SettingsValues::encodeKeyPart(service) + QStringLiteral(".secret"));
}

Keychain::Item FileKeychain::read(const QString& service) { return readFile(itemFile(service)); }

bool FileKeychain::store(const QString& service, const QByteArray& data) {
  return AtomicFileWriter::write(itemFile(service), data);
}

bool FileKeychain::remove(const QString& service) {
  QFile file(itemFile(service));
  return !file.exists() || file.remove();
}

QString FileKeychain::accountFile(const QString& service, const QString& account) const {
  return QDir(folder_).filePath(SettingsValues::encodeKeyPart(service) + u'.' + SettingsValues::encodeKeyPart(account) +
                                QStringLiteral(".item"));
}

Keychain::Item FileKeychain::readAccount(const QString& service, const QString& account) {
  const Item item = readFile(accountFile(service, account));
  if (item.status == Item::Status::failed) return Item::failed(Failure::refused, item.meaning);
  return item;
}

Keychain::Item FileKeychain::addAccount(const QString& service, const QString& account, const QByteArray& data) {
  const QString target = accountFile(service, account);
  const QString draft = target + QStringLiteral(".new");
  QString error;
  if (!AtomicFileWriter::write(draft, data, &error)) return Item::failed(Failure::refused, error);
  // link() never replaces: an item added meanwhile by another writer stays, and is the answer.
  const int linked = ::link(QFile::encodeName(draft).constData(), QFile::encodeName(target).constData());
  const int linkError = errno;
  QFile::remove(draft);
  if (linked != 0 && linkError != EEXIST) return Item::failed(Failure::refused, QString::fromLocal8Bit(std::strerror(linkError)));
  return readAccount(service, account);
}

bool FileKeychain::removeAccount(const QString& service, const QString& account) {
  QFile file(accountFile(service, account));
  return !file.exists() || file.remove();
}

#include "platform/keychain/file_keychain.h"

#include <QDir>
#include <QFile>

#include "support/kit/atomic_file_writer.h"
#include "support/kit/settings_values.h"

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

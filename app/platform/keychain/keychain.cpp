#include "platform/keychain/keychain.h"

#include <QFile>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <memory>
#include <unistd.h>

#include "platform/keychain/file_keychain.h"
#include "platform/keychain/secret_service_keychain.h"
#include "kit/localization_manager.h"
#include "kit/test_host.h"

namespace {

// A credentials file is a few hundred bytes; anything past this is not one.
constexpr qsizetype kMaxSecretFile = 1 << 20;

}  // namespace

Keychain& Keychain::shared() {
  static const std::unique_ptr<Keychain> instance = []() -> std::unique_ptr<Keychain> {
    if (TestHost::isRunning())
      return std::make_unique<FileKeychain>(TestHost::scratchFile(QStringLiteral("keychain")));
    return std::make_unique<SecretServiceKeychain>();
  }();
  return *instance;
}

QString Keychain::failureText(int code) {
  const auto text = [](const char* key) {
    const QString name = QString::fromLatin1(key);
    return LocalizationManager::shared().localizedString(name, name);
  };
  switch (code) {
    case Failure::unavailable:
      return text("Keychain Unavailable");
    case Failure::locked:
      return text("Keychain Locked");
    case Failure::refused:
      return text("Keychain Refused");
    case Failure::malformedReply:
      return text("Keychain Malformed Reply");
    default:
      return text("Keychain Failed");
  }
}

Keychain::Item Keychain::readFile(const QString& path) {
  const QByteArray name = QFile::encodeName(path);
  const int fd = ::open(name.constData(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (fd < 0) {
    if (errno == ENOENT || errno == ENOTDIR) return Item::notFound();
    const int error = errno;
    return Item::failed(error, QString::fromLocal8Bit(std::strerror(error)));
  }
  QByteArray data;
  char buffer[4096];
  int error = 0;
  for (;;) {
    const ssize_t n = ::read(fd, buffer, sizeof buffer);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) error = errno;
    if (n <= 0) break;
    data.append(buffer, n);
    if (data.size() > kMaxSecretFile) {
      error = EFBIG;
      break;
    }
  }
  ::close(fd);
  if (error != 0) return Item::failed(error, QString::fromLocal8Bit(std::strerror(error)));
  return Item::found(std::move(data));
}

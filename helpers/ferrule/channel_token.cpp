#include "ferrule/channel_token.h"

#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

namespace ChannelToken {

const HelperLanguage::Text kNoRandomBytesLine = {
    "✗ não consegui ler /dev/urandom para gerar o token do canal.",
    "✗ could not read /dev/urandom to make the channel's token."};

std::optional<std::string> makeToken() {
  const int fd = ::open("/dev/urandom", O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  unsigned char bytes[32];
  size_t got = 0;
  while (got < sizeof bytes) {
    const ssize_t n = ::read(fd, bytes + got, sizeof bytes - got);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
    got += static_cast<size_t>(n);
  }
  ::close(fd);
  if (got < sizeof bytes) return std::nullopt;
  static const char kHex[] = "0123456789abcdef";
  std::string token;
  token.reserve(2 * sizeof bytes);
  for (const unsigned char byte : bytes) {
    token.push_back(kHex[byte >> 4]);
    token.push_back(kHex[byte & 0x0F]);
  }
  return token;
}

}  // namespace ChannelToken

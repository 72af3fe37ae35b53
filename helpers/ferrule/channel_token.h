// The channel token: the only guard of a session's push endpoint, which every local account can
// reach.
#pragma once

#include <optional>
#include <string>

namespace ChannelToken {

// 32 bytes from /dev/urandom as 64 lower-case hexadecimal digits; none when they cannot be read.
std::optional<std::string> makeToken();

// "✗ não consegui ler /dev/urandom para gerar o token do canal."
extern const char* const kNoRandomBytesLine;

}  // namespace ChannelToken

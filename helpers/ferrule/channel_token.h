// The channel token: the only guard of a session's push endpoint, which every local account can
// reach.
#pragma once

#include <optional>
#include <string>

#include "language/helper_language.h"

namespace ChannelToken {

// 32 bytes from /dev/urandom as 64 lower-case hexadecimal digits; none when they cannot be read.
std::optional<std::string> makeToken();

// "✗ não consegui ler /dev/urandom para gerar o token do canal.", in both languages.
extern const HelperLanguage::Text kNoRandomBytesLine;

}  // namespace ChannelToken

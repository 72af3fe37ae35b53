// Any text through the dotenv reader: nothing crashes, and the entries it finds, written back,
// read back equal.
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "vault/env_dotenv_parser.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  EnvDotenvParser::parse(text);
  const auto entries = EnvDotenvParser::entries(text);
  EnvPairList pairs;
  for (const auto& entry : entries) pairs.append({entry.key, entry.value});
  const auto again = EnvDotenvParser::entries(EnvDotenvParser::serialize(pairs));
  if (again.size() != entries.size()) std::abort();
  for (qsizetype i = 0; i < entries.size(); ++i)
    if (again[i].key != entries[i].key || again[i].value != entries[i].value) std::abort();
  return 0;
}

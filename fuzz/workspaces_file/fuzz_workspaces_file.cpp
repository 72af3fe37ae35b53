// Bytes as the workspaces file: decoding never crashes, and what it accepts encodes to a file
// that decodes equal.
#include <QByteArray>

#include <cstdint>
#include <cstdlib>

#include "worktrees/workspace_file.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const auto payload = WorkspaceFile::decode(bytes);
  if (!payload) return 0;
  const auto again = WorkspaceFile::decode(WorkspaceFile::encode(*payload));
  if (!again || *again != *payload) std::abort();
  return 0;
}

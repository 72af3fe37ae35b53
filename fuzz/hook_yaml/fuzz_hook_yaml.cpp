// Feeds arbitrary bytes through the reading of ambrel.yaml: the bundle from the raw bytes, and
// every key read from the lenient decoding, checking what a value may look like.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "worktrees/worktree_hook_yaml.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

// A value is never empty and never starts or ends with white space.
void checkValue(const std::optional<QString>& value) {
  if (!value) return;
  check(!value->isEmpty());
  check(*value == value->trimmed());
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const QByteArray bytes(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));
  const WorktreeHookBundle bundle = WorktreeHookSettings::sharedBundleFromBytes(bytes);
  check(!bundle.waitForSetup);
  check(bundle.setupScript == bundle.setupScript.trimmed());

  const QString text = QString::fromUtf8(bytes);
  for (const char* name : {"setup", "setupScript", "archive", "archiveScript"})
    checkValue(WorktreeHookSettings::yamlBlock(QString::fromLatin1(name), text));
  const WorktreeHookBundle lenient = WorktreeHookSettings::sharedBundleFromText(text);
  const QString merged = WorktreeHookSettings::merged(lenient.setupScript, lenient.archiveScript);
  check(merged.size() <= lenient.setupScript.size() + lenient.archiveScript.size() + 2);
  return 0;
}

// The shared hook scripts of a repository's ambrel.yaml, read without a YAML library: only the
// keys setup/setupScript and archive/archiveScript matter, as a one-line value or an indented
// block. The file is untrusted; nothing here runs anything.
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "worktrees/worktree_hook_bundle.h"

namespace WorktreeHookSettings {

// The value of the first line that is `name` followed by ":" (inline, or an indented block).
std::optional<QString> yamlBlock(const QString& name, const QString& text);
// The scripts of a file's text; `waitForSetup` is always false.
WorktreeHookBundle sharedBundleFromText(const QString& text);
// The same from the file's bytes: text that is not valid UTF-8 gives empty scripts.
WorktreeHookBundle sharedBundleFromBytes(const QByteArray& bytes);
// The local script, a blank line, the shared script; either alone when the other is empty.
QString merged(const QString& local, const QString& shared);

}  // namespace WorktreeHookSettings

// Where a repository's worktree hook scripts come from: the user's own settings (for the
// repository, else global) and the repository's shared ambrel.yaml, which is untrusted: its
// script runs only once the user approved that exact text for that repository.
#pragma once

#include <QString>
#include <optional>

#include "worktrees/worktree_hook_bundle.h"
#include "worktrees/worktree_hook_plan.h"
#include "worktrees/worktree_hook_yaml.h"

namespace WorktreeHookSettings {

// The largest ambrel.yaml that is read.
inline constexpr qint64 kSharedFileLimit = 1024 * 1024;

// The user's own settings: each field from the repository's key when it holds a value (an empty
// script too, which hides the global one), else the global key.
WorktreeHookBundle localBundle(const std::optional<QString>& mainRoot);
// What the hook editor shows: the same values as `localBundle`.
WorktreeHookBundle editableBundle(const std::optional<QString>& mainRoot);
// The scripts of <mainRoot>/ambrel.yaml: only a regular UTF-8 file of at most 1 MiB is read.
WorktreeHookBundle sharedBundle(const std::optional<QString>& mainRoot);
// Writes the bundle's three values as given: the global keys, or the repository's keys.
void save(const WorktreeHookBundle& bundle, WorktreeHookSaveScope scope, const std::optional<QString>& mainRoot);

// The one entry point of callers that run a hook: the local and shared scripts of `kind`, and
// the text to run. Callers run exactly `runnable` of the plan they asked about.
WorktreeHookPlan plan(WorktreeHookKind kind, const QString& mainRoot);
// Records the user's approval of the plan's shared text for its repository, and returns the
// plan with that text now runnable.
WorktreeHookPlan approve(const WorktreeHookPlan& plan);

// The settings key of a repository's own value: "worktreeHook.repo.<encoded root>.<suffix>".
QString repositoryKey(const QString& mainRoot, const QString& suffix);
// Lowercase hex SHA-256 of the text's UTF-8 bytes.
QString digest(const QString& text);
// The repository's shared hook file, relative to its root.
inline QString sharedFileName() { return QStringLiteral("ambrel.yaml"); }
// The digest an approval records: the shared script, the shared file's bytes and then the bytes
// of each covered file, so that any change to either asks again.
QString sharedDigestOf(const QString& shared, const QString& mainRoot, const QStringList& coveredFiles);

}  // namespace WorktreeHookSettings

// Turns a worktree's staged changes into a proposed commit message: gathers the context (branch,
// staged files, staged patch), builds the prompt (the user's template with its placeholders
// filled, or a compact block for an on-device model), runs the agent CLI in print mode with the
// prompt on standard input, and cleans what comes back into a plain Conventional Commits
// message. Lengths and budgets count user-perceived characters. The blocking operations
// (`gatherContext`, `generateViaClaudeCode`) run off the main thread.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <chrono>
#include <optional>

#include "scm/commit_message/commit_message_ai_context.h"
#include "scm/git_file_status.h"

namespace CommitMessageAI {

using namespace std::chrono_literals;

inline constexpr auto kStagedDiffDeadline = 20s;
inline constexpr auto kClaudeDeadline = 90s;
inline constexpr qsizetype kClaudePatchBudget = 120'000;
inline constexpr qsizetype kAppleFileListBudget = 700;
inline constexpr qsizetype kAppleBlockTarget = 3'000;
inline constexpr qsizetype kAppleOverhead = 96;
inline constexpr qsizetype kAppleMinPatchBudget = 600;
inline constexpr qsizetype kAppleMaxPatchBudget = 2'400;
inline constexpr qsizetype kAppleShrinkStep = 400;

// A success carries the message, a failure a text for the user (already localised).
struct Outcome {
  bool succeeded = false;
  QString text;
  static Outcome success(const QString& text) { return {true, text}; }
  static Outcome failure(const QString& text) { return {false, text}; }
};

// The user's extra CLI arguments split into words, or invalid (an unbalanced quote).
struct CliArgsTokenizeOutcome {
  bool valid = true;
  QStringList arguments;
};

// The fixed instructions every prompt starts with, ending with an empty line.
const QString& basePrompt();
// The same lines without the two final line feeds: an on-device model's instructions.
QString onDeviceInstructions();

// Blocking: the branch, the staged rows' summary and the staged patch of `worktreePath`. Never
// fails: a failed git query leaves its value empty.
CommitMessageAIContext gatherContext(const QString& worktreePath, const QList<GitFileStatus>& stagedRows);
// A line "letter path" per row ("M" without a badge, "U" for "?"), joined by line feeds.
QString formatStagedSummary(const QList<GitFileStatus>& rows);
QString truncatedPatch(const QString& patch, qsizetype budget);
QString truncatedFileList(const QString& list, qsizetype budget);
// Branch, staged files and the patch in a diff fence; no file-list budget means unlimited.
QString buildContextBlock(const CommitMessageAIContext& context, qsizetype patchBudget,
                          std::optional<qsizetype> fileListBudget);
// The block for an on-device model, shrunk toward 3,000 characters.
QString buildAppleContextBlock(const CommitMessageAIContext& context);
QHash<QString, QString> variableMap(const CommitMessageAIContext& context, qsizetype patchCharBudget);
// Fills "{name}" and "{{ name }}" placeholders the map knows; others stay as written, and
// inserted values are not scanned again.
QString renderTemplate(const QString& templateText, const CommitMessageAIContext& context, qsizetype patchCharBudget);
QString renderTemplate(const QString& templateText, const QHash<QString, QString>& variables);

// The agent's fixed arguments, then the user's: print mode, plain text, the plan permission
// mode, and only the user's own settings and no MCP servers, so that nothing the repository
// holds (its hooks, its servers) runs while a message is written.
QStringList claudeArguments(const QStringList& userArguments);
// Blocking: runs the agent CLI in `worktreePath` with the prompt on standard input; a success's
// text is already cleaned.
Outcome generateViaClaudeCode(const QString& prompt, const QString& cliArgs, const QString& worktreePath);
CliArgsTokenizeOutcome tokenizeCliArgs(const QString& text);

// Strips fences, surrounding quotes and "**", drops a body that only lists files, and repairs an
// empty "type:" subject.
QString cleanGeneratedMessage(const QString& text);
QString collapsePerFileBody(const QString& message);
QString repairEmptySubject(const QString& message);

}  // namespace CommitMessageAI

// The placeholders of a commit-message prompt template, in their order; the raw value is the
// name written between braces.
#pragma once

#include <QString>
#include <array>
#include <optional>

enum class CommitMessageAIVariable { basePrompt, branch, stagedFiles, stagedPatch, linkedIssue };

namespace CommitMessageAIVariables {

inline constexpr std::array<CommitMessageAIVariable, 5> all{
    CommitMessageAIVariable::basePrompt, CommitMessageAIVariable::branch, CommitMessageAIVariable::stagedFiles,
    CommitMessageAIVariable::stagedPatch, CommitMessageAIVariable::linkedIssue};

QString rawValue(CommitMessageAIVariable variable);
std::optional<CommitMessageAIVariable> fromRawValue(const QString& raw);
// "{name}": what the settings sheet's chip appends.
QString placeholder(CommitMessageAIVariable variable);
// The tooltip key of the variable's chip.
QString helpKey(CommitMessageAIVariable variable);

}  // namespace CommitMessageAIVariables

#include "scm/commit_message/commit_message_ai_variable.h"

#include "kit/raw_value_table.h"

namespace {

constexpr RawValueTable<CommitMessageAIVariable, 5> kVariableWords{{{
    {CommitMessageAIVariable::basePrompt, "basePrompt"},
    {CommitMessageAIVariable::branch, "branch"},
    {CommitMessageAIVariable::stagedFiles, "stagedFiles"},
    {CommitMessageAIVariable::stagedPatch, "stagedPatch"},
    {CommitMessageAIVariable::linkedIssue, "linkedIssue"},
}}};

constexpr RawValueTable<CommitMessageAIVariable, 5> kCommitVariableHelp{{{
    {CommitMessageAIVariable::basePrompt, "Source Control AI Var Base Prompt"},
    {CommitMessageAIVariable::branch, "Source Control AI Var Branch"},
    {CommitMessageAIVariable::stagedFiles, "Source Control AI Var Staged Files"},
    {CommitMessageAIVariable::stagedPatch, "Source Control AI Var Staged Patch"},
    {CommitMessageAIVariable::linkedIssue, "Source Control AI Var Linked Issue"},
}}};

}  // namespace

namespace CommitMessageAIVariables {

QString rawValue(CommitMessageAIVariable variable) { return kVariableWords.rawString(variable); }

std::optional<CommitMessageAIVariable> fromRawValue(const QString& raw) { return kVariableWords.find(QStringView(raw)); }

QString placeholder(CommitMessageAIVariable variable) {
  return QLatin1Char('{') + rawValue(variable) + QLatin1Char('}');
}

QString helpKey(CommitMessageAIVariable variable) { return kCommitVariableHelp.rawString(variable); }

}  // namespace CommitMessageAIVariables

// What a commit message is written from: the branch, the staged files and the staged patch.
#pragma once

#include <QString>
#include <optional>

struct CommitMessageAIContext {
  std::optional<QString> branch;  // none when the branch query fails or prints nothing
  QString stagedSummary;          // a line "letter path" per staged file
  QString stagedPatch;            // `git diff --cached` as printed
  QString linkedIssue;            // always empty: nothing fills it yet
};

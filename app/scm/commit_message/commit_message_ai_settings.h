// The three choices that steer commit-message generation (the prompt template, the agent CLI's
// extra arguments and the provider), each kept globally and per repository in the app's
// settings; a repository's own value wins. A repository is named by its main root, resolved, so
// every path to one folder shares its keys. Every read goes to the settings afresh.
#pragma once

#include <QString>
#include <optional>

#include "scm/commit_message/commit_message_ai_provider.h"

enum class CommitMessageAISaveScope { repository, global };

namespace CommitMessageAISettings {

inline const QString kGlobalTemplateKey = QStringLiteral("commitMessageAITemplate");
inline const QString kGlobalCliArgsKey = QStringLiteral("commitMessageAICliArgs");
inline const QString kGlobalProviderKey = QStringLiteral("commitMessageAIProvider");
inline const QString kDefaultTemplate = QStringLiteral("{basePrompt}");

// "commitMessageAI.repo." + the encoded resolved root + "." + suffix ("template", "cliArgs",
// "provider").
QString repositoryKey(const QString& mainRoot, const QString& suffix);

QString templateText(const std::optional<QString>& mainRoot);
QString cliArgs(const std::optional<QString>& mainRoot);
// A stored repository value decides alone; one that names no selectable provider gives the
// default, without looking at the global value.
CommitMessageAIProvider provider(const std::optional<QString>& mainRoot);

// Writes all three values of one scope as they stand (an empty text stays an empty text).
void save(CommitMessageAISaveScope scope, const QString& mainRoot, const QString& templateText, const QString& cliArgs,
          CommitMessageAIProvider provider);

}  // namespace CommitMessageAISettings

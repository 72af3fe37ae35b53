// Who writes a commit message: the agent CLI or an on-device model, and which of them this build
// offers. Raw values are the stored settings' words.
#pragma once

#include <QList>
#include <QString>
#include <optional>

enum class CommitMessageAIProvider { claudeCode, appleIntelligence };

namespace CommitMessageAIProviders {

QString rawValue(CommitMessageAIProvider provider);
std::optional<CommitMessageAIProvider> fromRawValue(const QString& raw);
// The providers this build can use and offers, in order. No on-device model is available here,
// so only the agent CLI.
QList<CommitMessageAIProvider> selectableCases();
bool isSelectable(CommitMessageAIProvider provider);
// The provider used when none is stored or the stored one is not selectable.
CommitMessageAIProvider defaultProvider();

}  // namespace CommitMessageAIProviders

#include "scm/commit_message/commit_message_ai_provider.h"

#include "kit/raw_value_table.h"

namespace {

constexpr RawValueTable<CommitMessageAIProvider, 2> kProviderWords{{{
    {CommitMessageAIProvider::claudeCode, "claudeCode"},
    {CommitMessageAIProvider::appleIntelligence, "appleIntelligence"},
}}};

}  // namespace

namespace CommitMessageAIProviders {

QString rawValue(CommitMessageAIProvider provider) { return kProviderWords.rawString(provider); }

std::optional<CommitMessageAIProvider> fromRawValue(const QString& raw) { return kProviderWords.find(QStringView(raw)); }

QList<CommitMessageAIProvider> selectableCases() { return {CommitMessageAIProvider::claudeCode}; }

bool isSelectable(CommitMessageAIProvider provider) { return selectableCases().contains(provider); }

CommitMessageAIProvider defaultProvider() { return CommitMessageAIProvider::claudeCode; }

}  // namespace CommitMessageAIProviders

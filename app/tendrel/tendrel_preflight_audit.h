// The preflight's checks of a folder before a supervised card opens. Here: the context budgets a
// model allows, at which the agent compacts its conversation.
#pragma once

#include <QList>
#include <QString>
#include <optional>

namespace TendrelPreflightAudit {

// The candidates that fit the model's window less a reserve (a tenth of the window, at least
// 40000), ascending; a model without a known window counts as 1,000,000 tokens with a reserve of
// 100000. Never empty: 60000 alone when nothing fits.
QList<qint64> autocompactOptions(const QString& model);
// The same for a context window of this size (none: not known).
QList<qint64> optionsForWindow(std::optional<qint64> window);
// The option equal to `value`, else the largest below it, else the smallest.
qint64 clampAutocompact(qint64 value, const QString& model);

}  // namespace TendrelPreflightAudit

// The hazards of a supervised launch, from the environment the card would get and its model.
// Pure; callable from any thread.
#pragma once

#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <optional>

#include "tendrel/tendrel_hazard.h"

namespace TendrelPreflight {

inline const QStringList discouragedModels{QStringLiteral("claude-fable-5"), QStringLiteral("claude-mythos-5")};

// The environment's hazards in variable-name order, then the model's. `openRouterBaseURL` is the
// OpenRouter API base URL that tells an OpenRouter gateway from any other.
QList<TendrelHazard> hazards(const QMap<QString, QString>& env, const std::optional<QString>& model,
                             const QString& openRouterBaseURL);

}  // namespace TendrelPreflight

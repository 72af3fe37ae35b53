// The context audit over the usage history: per-project starting prefixes and session lengths,
// the context floor (the lightest starting prefix across projects), the price of carrying tokens
// through a session, and a folder's audit. Pure: no files, no clock.
#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <optional>

#include "tendrel/tendrel_context_audit.h"
#include "transcripts/project_context_profile.h"
#include "transcripts/usage_turn.h"

namespace TendrelContext {

// Project path to first prefix.
using Corpus = QHash<QString, qint64>;
using Profiles = QHash<QString, ProjectContextProfile>;

inline constexpr int auditMinimumProjects = 3;

// The smallest first prefix above 0, when at least `minimumProjects` projects have one.
std::optional<qint64> floor(const Corpus& firstPrefixes, int minimumProjects);
// One cache write at the one-hour price and one read per turn: tokens x rate x (2.0 + 0.1 x
// turns) / 1,000,000, turns clamped at 0. None for 0 tokens or less, or an unpriced model.
std::optional<double> cost(qint64 tokens, qint64 turns, const QString& model);
// None for an initial prefix below 1.
std::optional<TendrelContextAudit> audit(qint64 initialPrefix, const Corpus& corpus, qint64 turns,
                                         const QString& model);
// One pass over the turns: subagent turns, models written "<...>" and turns without a project
// are left out; a session is one (project, session id); projects whose sessions never showed a
// cached prefix get no profile.
Profiles profiles(const QList<UsageTurn>& from);
// The first prefixes of the profiles.
Corpus corpus(const Profiles& profiles);

}  // namespace TendrelContext

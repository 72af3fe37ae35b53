// The agent sessions that can take a text, cockpit cards and channel sessions in one list, and the
// pick of the current one by the pinned and the focused folder.
#pragma once

#include <QList>
#include <QString>
#include <optional>

#include "bridge/agent_target.h"
#include "bridge/channel_session.h"

namespace AgentTargets {

// The cockpit targets followed by the channel sessions, newest first; equal start times keep that
// order, so a card precedes a channel session started at the same instant.
QList<AgentTarget> build(const QList<AgentTarget>& cockpit, const QList<ChannelSession>& channels);

// One target is the answer whatever the folders say; else the first whose folder equals the pinned
// one, else the first whose folder equals the focused one, else the first. Folders compare exactly.
std::optional<AgentTarget> pick(const QList<AgentTarget>& targets, const std::optional<QString>& pinnedCwd,
                                const std::optional<QString>& focusedCwd);

}  // namespace AgentTargets

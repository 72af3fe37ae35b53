#include "bridge/agent_targets.h"

#include <algorithm>

namespace AgentTargets {

QList<AgentTarget> build(const QList<AgentTarget>& cockpit, const QList<ChannelSession>& channels) {
  QList<AgentTarget> all = cockpit;
  for (const ChannelSession& session : channels)
    all.append({session.instance, session.name, session.cwd, AgentTarget::Route::channel(session), session.startedAt});
  std::stable_sort(all.begin(), all.end(),
                   [](const AgentTarget& a, const AgentTarget& b) { return a.startedAt > b.startedAt; });
  return all;
}

std::optional<AgentTarget> pick(const QList<AgentTarget>& targets, const std::optional<QString>& pinnedCwd,
                                const std::optional<QString>& focusedCwd) {
  if (targets.isEmpty()) return std::nullopt;
  if (targets.size() == 1) return targets.first();
  auto inFolder = [&targets](const QString& cwd) -> std::optional<AgentTarget> {
    for (const AgentTarget& target : targets)
      if (target.cwd == cwd) return target;
    return std::nullopt;
  };
  if (pinnedCwd)
    if (std::optional<AgentTarget> pinned = inFolder(*pinnedCwd)) return pinned;
  if (focusedCwd)
    if (std::optional<AgentTarget> focused = inFolder(*focusedCwd)) return focused;
  return targets.first();
}

}  // namespace AgentTargets

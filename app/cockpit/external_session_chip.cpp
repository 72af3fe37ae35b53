#include "cockpit/external_session_chip.h"

#include "cockpit/resumable_session.h"
#include "groups/conflict_state.h"
#include "groups/work_group_store.h"
#include "kit/color_hex.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/theme.h"
#include "live/session_host_finder.h"

ExternalSessionChip ExternalSessionChip::make(const LiveSession& live, const std::optional<SessionHost>& host, const WorkGroupStore& groups,
                                              const ConflictState& conflicts) {
  ExternalSessionChip chip;
  chip.live = live;
  chip.displayName = nameOf(live);
  chip.host = host;
  chip.secondLine = chip.host ? chip.host->appName : Paths::lastPathComponent(live.cwd);
  chip.conflicts = int(conflicts.conflicts(live.sessionId).size());
  chip.group = groups.group(live.sessionId);
  if (chip.group && chip.group->colorHex && !chip.group->colorHex->isEmpty())
    chip.groupColor = ColorHex::color(chip.group->colorHex);
  // The transcript is looked for first where the agent keeps those of the session's folder.
  chip.canFork = ResumableSession::canResume(live.sessionId, live.cwd);
  return chip;
}

QList<ExternalSessionChip> ExternalSessionChip::makeAll(const QList<LiveSession>& outside,
                                                        const WorkGroupStore& groups, const ConflictState& conflicts) {
  QList<qint32> pids;
  pids.reserve(outside.size());
  for (const LiveSession& live : outside) pids.append(live.pid);
  const QList<std::optional<SessionHost>> hosts = SessionHostFinder::hosts(pids);
  QList<ExternalSessionChip> chips;
  chips.reserve(outside.size());
  for (qsizetype index = 0; index < outside.size(); ++index)
    chips.append(make(outside[index], hosts[index], groups, conflicts));
  return chips;
}

QString ExternalSessionChip::nameOf(const LiveSession& live) {
  return live.name ? *live.name : Paths::lastPathComponent(live.cwd);
}

QColor ExternalSessionChip::stateColor(const LiveSession& live) {
  if (live.needs || live.tempo == LiveSession::Tempo::blocked) return Theme::Colors::cancel();
  if (live.tempo == LiveSession::Tempo::active || live.status == LiveSession::Status::busy) return Theme::Colors::allow();
  QColor faint = Theme::Colors::textTertiary();
  faint.setAlphaF(faint.alphaF() * 0.5);
  return faint;
}

QString ExternalSessionChip::helpText(const LiveSession& live, int conflicts, const std::optional<SessionHost>& host) {
  QStringList lines{live.cwd};
  if (host) lines.append(localizedFormat(QStringLiteral("Cockpit Host Is"), {host->appName}));
  if (live.detail && !live.detail->isEmpty()) lines.append(*live.detail);
  if (conflicts > 0) lines.append(localizedFormat(QStringLiteral("Conflict Many"), {QString::number(conflicts)}));
  lines.append(localized(QStringLiteral("Cockpit Others No Terminal")));
  return lines.join(QLatin1Char('\n'));
}

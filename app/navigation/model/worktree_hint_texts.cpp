#include "navigation/model/worktree_hint_texts.h"

#include "kit/localization_manager.h"

namespace {

using IntegrationKind = WorktreeIntegrationState::Kind;

QString integrationBaseName(const std::optional<QString>& base) {
  return base ? *base : localized(QStringLiteral("Navigator Integration Base Unknown"));
}

QString count(std::int64_t n) { return QString::number(n); }

bool isKind(const NavigatorRow& row, IntegrationKind kind) { return row.integration && row.integration->kind == kind; }

QString pendingDetail(const WorktreeIntegrationState& state) {
  QStringList parts;
  if (state.hasSession) parts << localized(QStringLiteral("Navigator Integration Pending Session"));
  if (state.dirty >= 1) parts << localizedCount(QStringLiteral("Navigator Integration Pending Dirty"), state.dirty, {count(state.dirty)});
  if (state.ahead >= 1) parts << localizedCount(QStringLiteral("Navigator Integration Pending Ahead"), state.ahead, {count(state.ahead)});
  if (parts.isEmpty()) return localized(QStringLiteral("Navigator Integration Pending Generic"));
  return parts.join(QStringLiteral(" \u00B7 "));
}

// The integration line already gives the commits ahead of the base.
bool integrationGivesAhead(const NavigatorRow& row) {
  return (isKind(row, IntegrationKind::notIntegrated) || isKind(row, IntegrationKind::integratedPending)) && row.integration->ahead >= 1;
}

}  // namespace

QString WorktreeHintTexts::integrationLine(const WorktreeIntegrationState& state, const std::optional<QString>& base) {
  switch (state.kind) {
    case IntegrationKind::notIntegrated:
      return localizedCount(QStringLiteral("Navigator Integration Not Integrated Hint"), state.ahead,
                            {integrationBaseName(base), count(state.ahead)});
    case IntegrationKind::integratedPending:
      return localizedFormat(QStringLiteral("Navigator Integration Integrated Pending Hint"),
                             {integrationBaseName(base), pendingDetail(state)});
    case IntegrationKind::measuring: return localized(QStringLiteral("Navigator Integration Measuring Hint"));
    case IntegrationKind::primary: return localized(QStringLiteral("Navigator Integration Primary Hint"));
    case IntegrationKind::orphan: return localized(QStringLiteral("Navigator Orphan Hint"));
    case IntegrationKind::integratedClean:
      return localizedFormat(QStringLiteral("Navigator Integration Clean Hint"), {integrationBaseName(base)});
  }
  return {};
}

QStringList WorktreeHintTexts::syncLines(const NavigatorRow& row) {
  QStringList lines;
  if (row.isOrphan) return lines;
  if (!isKind(row, IntegrationKind::integratedClean)) {
    const std::int64_t ahead = row.syncAhead.value_or(0);
    if (ahead >= 1 && !integrationGivesAhead(row))
      lines << localizedCount(QStringLiteral("Navigator Sync Base Ahead Hint"), ahead, {count(ahead), integrationBaseName(row.integrationBase)});
    const std::int64_t behind = row.syncBehind.value_or(0);
    if (behind >= 1)
      lines << localizedCount(QStringLiteral("Navigator Sync Base Behind Hint"), behind, {count(behind), integrationBaseName(row.integrationBase)});
  }
  if (row.hasUpstream) {
    const std::int64_t unpushed = row.unpushed.value_or(0);
    const std::int64_t unpulled = row.unpulled.value_or(0);
    if (unpushed >= 1) lines << localizedCount(QStringLiteral("Navigator Sync Unpushed Hint"), unpushed, {count(unpushed)});
    if (unpulled >= 1) lines << localizedCount(QStringLiteral("Navigator Sync Unpulled Hint"), unpulled, {count(unpulled)});
    if (unpushed == 0 && unpulled == 0) lines << localized(QStringLiteral("Navigator Sync Remote Clean Hint"));
  } else if (row.subtitle) {
    lines << localized(QStringLiteral("Navigator Sync No Upstream Hint"));
  }
  const std::int64_t dirty = row.dirtyCount.value_or(0);
  const bool pendingGivesDirty = isKind(row, IntegrationKind::integratedPending) && row.integration->dirty >= 1;
  if (dirty >= 1 && !pendingGivesDirty)
    lines << localizedCount(QStringLiteral("Navigator Worktree Dirty Hint"), dirty, {count(dirty)});
  return lines;
}

QString WorktreeHintTexts::hint(const NavigatorRow& row) {
  if (row.isFolder) return localized(QStringLiteral("Navigator Folder Only Worktree"));
  QStringList lines;
  if (row.subtitle && *row.subtitle != row.title) lines << *row.subtitle;
  if (row.integration) lines << integrationLine(*row.integration, row.integrationBase);
  lines << syncLines(row);
  if (row.isOrphan && !isKind(row, IntegrationKind::orphan)) lines << localized(QStringLiteral("Navigator Orphan Hint"));
  if (row.followedLoosely) lines << localized(QStringLiteral("Navigator Worktree Followed Loosely Hint"));
  return lines.join(QLatin1Char('\n'));
}

std::optional<QString> WorktreeHintTexts::meta(const NavigatorRow& row) {
  if (row.isPrimary && row.dirtyCount && *row.dirtyCount >= 1)
    return localizedCount(QStringLiteral("Navigator Worktree Dirty Meta"), *row.dirtyCount, {count(*row.dirtyCount)});
  return std::nullopt;
}

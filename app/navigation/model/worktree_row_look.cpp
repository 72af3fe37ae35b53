#include "navigation/model/worktree_row_look.h"

#include "kit/localization_manager.h"
#include "navigation/model/worktree_hint_texts.h"

namespace {

using IntegrationKind = WorktreeIntegrationState::Kind;
namespace WorktreeColors = Theme::Colors;

// A badge with a symbol shortens to its symbol alone; one without has no short form.
NavigatorBadgeLook toneBadge(const char* key, const Theme::DynamicColor& tone, std::optional<QString> icon = {}) {
  std::optional<QString> shortText = icon ? std::optional<QString>(QString()) : std::nullopt;
  return {localized(QString::fromLatin1(key)), NavigatorTones::badgeFill(tone), tone, std::move(icon), std::move(shortText)};
}

bool dirty(const NavigatorRow& row) { return row.dirtyCount && *row.dirtyCount > 0; }

}  // namespace

WorktreeRowLook WorktreeRowLook::make(const NavigatorRow& row, const std::optional<QString>& alias,
                                      bool sessionsCollapsed, bool isRenaming, bool hasRemoveOptions,
                                      const WorktreeRowLook* previous) {
  WorktreeRowLook look;
  look.row = row;
  const bool keyed = row.projectId && row.worktreePath;
  look.sessionsCollapsed = keyed && sessionsCollapsed;
  look.isAliased = keyed && alias.has_value();
  look.display = look.isAliased ? *alias : row.title;
  if (previous && previous->row == row) {
    look.hint = previous->hint;
    look.meta = previous->meta;
  } else {
    look.hint = WorktreeHintTexts::hint(row);
    look.meta = WorktreeHintTexts::meta(row);
  }
  look.isRenaming = keyed && isRenaming;
  look.hasRemoveOptions = hasRemoveOptions;
  return look;
}

bool WorktreeRowLook::isMuted() const {
  return row.integration && row.integration->kind == IntegrationKind::integratedClean && !dirty(row);
}

bool WorktreeRowLook::showsSubtitle() const {
  return row.subtitle && *row.subtitle != display && !(row.isPrimary && !isAliased);
}

Theme::DynamicColor WorktreeRowLook::statusColor() const {
  if (row.isOrphan) return WorktreeColors::alarm;
  if (dirty(row)) return WorktreeColors::cancel;
  if (!row.integration) return NavigatorTones::faded(WorktreeColors::accent, 0.85);
  switch (row.integration->kind) {
    case IntegrationKind::notIntegrated:
    case IntegrationKind::integratedPending:
      return WorktreeColors::cancel;
    case IntegrationKind::measuring:
    case IntegrationKind::integratedClean:
      return WorktreeColors::textTertiary;
    case IntegrationKind::primary:
      return NavigatorTones::faded(WorktreeColors::accent, 0.85);
    case IntegrationKind::orphan:
      return WorktreeColors::alarm;
  }
  return WorktreeColors::textTertiary;
}

std::optional<NavigatorBadgeLook> WorktreeRowLook::integrationBadge(const WorktreeIntegrationState& state) {
  switch (state.kind) {
    case IntegrationKind::notIntegrated:
      return toneBadge("Navigator Integration Not Integrated", WorktreeColors::cancel);
    case IntegrationKind::integratedPending:
      return toneBadge("Navigator Integration Pending Badge", WorktreeColors::cancel, QStringLiteral("exclamationmark.triangle.fill"));
    case IntegrationKind::measuring:
      return NavigatorBadgeLook{localized(QStringLiteral("Navigator Integration Measuring")), WorktreeColors::rowFill,
                                WorktreeColors::textTertiary, std::nullopt, std::nullopt};
    case IntegrationKind::primary:
      return std::nullopt;
    case IntegrationKind::orphan:
      return toneBadge("Navigator Orphan Badge", WorktreeColors::alarm);
    case IntegrationKind::integratedClean:
      return toneBadge("Navigator Integration Clean Badge", WorktreeColors::allow, QStringLiteral("checkmark"));
  }
  return std::nullopt;
}

std::optional<NavigatorBadgeLook> WorktreeRowLook::badge() const {
  // A plain folder has no branch to name.
  if (row.isFolder) return std::nullopt;
  if (row.isPrimary) return toneBadge("Navigator Primary", WorktreeColors::accent);
  if (dirty(row)) {
    return NavigatorBadgeLook{
        localizedCount(QStringLiteral("Navigator Worktree Dirty Badge"), *row.dirtyCount, {QString::number(*row.dirtyCount)}),
        NavigatorTones::badgeFill(WorktreeColors::cancel), WorktreeColors::cancel, QStringLiteral("pencil"),
        QString::number(*row.dirtyCount)};
  }
  if (row.integration) return integrationBadge(*row.integration);
  return std::nullopt;
}

std::optional<NavigatorSyncMeta> WorktreeRowLook::syncMeta() const {
  if (row.isOrphan) return std::nullopt;
  const bool clean = row.integration && row.integration->kind == IntegrationKind::integratedClean;
  NavigatorSyncMeta meta;
  meta.baseAhead = clean ? 0 : static_cast<int>(row.syncAhead.value_or(0));
  meta.baseBehind = clean ? 0 : static_cast<int>(row.syncBehind.value_or(0));
  meta.remoteAhead = static_cast<int>(row.unpushed.value_or(0));
  meta.remoteBehind = static_cast<int>(row.unpulled.value_or(0));
  meta.hasUpstream = row.hasUpstream;
  const bool noBase = meta.baseAhead <= 0 && meta.baseBehind <= 0;
  const bool noRemote = !meta.hasUpstream || (meta.remoteAhead <= 0 && meta.remoteBehind <= 0);
  if (noBase && noRemote) return std::nullopt;
  return meta;
}

bool WorktreeRowLook::operator==(const WorktreeRowLook& other) const {
  if (isRenaming || other.isRenaming) return false;
  return row == other.row && sessionsCollapsed == other.sessionsCollapsed && display == other.display &&
         isAliased == other.isAliased && hint == other.hint && meta == other.meta &&
         hasRemoveOptions == other.hasRemoveOptions;
}

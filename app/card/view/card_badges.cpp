#include "card/view/card_badges.h"

#include <QDir>
#include <QFileInfo>
#include <QSet>
#include <algorithm>

#include "card/cockpit_session.h"
#include "card/view/cockpit_card_state.h"
#include "cockpit/live_matching.h"
#include "gateways/card_vault_resolution.h"
#include "groups/conflict_detector.h"
#include "kit/localization_manager.h"
#include "kit/theme.h"
#include "vault/env_vault_store.h"
#include "worktrees/repo_identity.h"
#include "worktrees/workspace_store.h"
#include "worktrees/worktree_ledger.h"
#include "vault/user_stores.h"

namespace CardBadges {
namespace {

struct Look {
  bool supervised = false;
  bool cold = false;
  // On a supervised card every tinted badge takes the card's secondary text colour.
  QColor tint(const QColor& color) const {
    return supervised ? CockpitCardState::textSecondary(true, cold) : color;
  }
};

QString folderName(const QString& path) { return QFileInfo(QDir::cleanPath(path)).fileName(); }

CardBadge programBadge(const CockpitSession& session, const Look& look) {
  if (session.program().isShell())
    return {CardBadge::Kind::program, QStringLiteral("terminal"), localized(QStringLiteral("Cockpit Shell Badge")),
            CockpitCardState::textPrimary(look.supervised, look.cold), localized(QStringLiteral("Cockpit Shell Badge Help"))};
  return {CardBadge::Kind::program, QStringLiteral("sparkle"), localized(QStringLiteral("Cockpit Session Badge")),
          look.tint(Theme::Colors::accent()), localized(QStringLiteral("Cockpit Session Badge Help"))};
}

std::optional<CardBadge> worktreeBadge(const CockpitSession& session, const LiveMatching& live, const Look& look) {
  const QString folder = live.liveCwd(session);
  if (!RepoIdentity::shared().isWorktree(folder)) return std::nullopt;
  const QString resolved = QFileInfo(folder).canonicalFilePath();
  const std::optional<WorktreeOrigin> origin = WorktreeLedger::shared().origin(resolved.isEmpty() ? folder : resolved);
  const QString branch = origin ? origin->branch : folderName(folder);
  return CardBadge{CardBadge::Kind::worktree, QStringLiteral("square.stack.3d.up"),
                   localized(QStringLiteral("Cockpit Worktree Badge")), look.tint(Theme::Colors::cancel()),
                   localizedFormat(QStringLiteral("Cockpit Worktree Badge Help"), {branch, folder})};
}

std::optional<CardBadge> groupBadge(const CockpitSession& session, const LiveMatching& live) {
  const std::optional<WorkGroup> group = CockpitCardState::group(session, live);
  if (!group) return std::nullopt;
  const QColor color = CockpitCardState::groupColor(session, live).value_or(Theme::Colors::always());
  return CardBadge{CardBadge::Kind::group, QStringLiteral("person.2.fill"), group->name, color,
                   localizedFormat(QStringLiteral("Team Member Help"), {group->name})};
}

QStringList projectNames(const WorkspaceStore& workspaces, const QStringList& ids) {
  QStringList names;
  for (const QString& id : ids) {
    bool found = false;
    for (const AppWorkspace& workspace : workspaces.workspaces()) {
      for (const WorkspaceProject& project : workspace.projects)
        if (project.id == id) {
          names << project.name;
          found = true;
          break;
        }
      if (found) break;
    }
  }
  return names;
}

std::optional<CardBadge> vaultBadge(const CockpitSession& session) {
  if (!session.userStores()) return std::nullopt;
  const UserStores& stores = *session.userStores();
  const EnvVaultStore& vaults = stores.vaults;
  const CardVaultResolution resolution = CardVaultResolution::resolve(
      stores, session.cwd(), session.launchGroupId(), session.vaultIds(), ModelChoice{}, std::nullopt);
  const QColor cancel = Theme::Colors::cancel();
  if (!resolution.outcome.applied.isEmpty())
    return CardBadge{CardBadge::Kind::vault, QStringLiteral("key.fill"), QString::number(resolution.outcome.applied.size()),
                     Theme::Colors::always(), vaultHelp(resolution.outcome, vaults)};
  using Match = EnvResolver::GroupMatch::Kind;
  if (resolution.groupMatch.kind == Match::ambiguous)
    return CardBadge{CardBadge::Kind::vault, QStringLiteral("questionmark.key.filled"),
                     localized(QStringLiteral("Cockpit Vault Team Ambiguous")), cancel,
                     localizedFormat(QStringLiteral("Cockpit Vault Team Ambiguous Help"),
                                     {resolution.groupMatch.ids.join(QStringLiteral(", "))})};
  if (resolution.projectMatch.kind == Match::ambiguous)
    return CardBadge{CardBadge::Kind::vault, QStringLiteral("questionmark.key.filled"),
                     localized(QStringLiteral("Cockpit Vault Project Ambiguous")), cancel,
                     localizedFormat(QStringLiteral("Cockpit Vault Project Ambiguous Help"),
                                     {projectNames(stores.workspaces, resolution.projectMatch.ids).join(QStringLiteral(", "))})};
  return std::nullopt;
}

std::optional<CardBadge> conflictBadge(const CockpitSession& session, const LiveMatching& live) {
  const auto found = live.resolved().constFind(session.id());
  if (found == live.resolved().cend() || found->sessionId.isEmpty()) return std::nullopt;
  const QList<FileConflict> conflicts = ConflictDetector::shared().conflicts(found->sessionId);
  if (conflicts.isEmpty()) return std::nullopt;
  QStringList paths;
  for (const FileConflict& conflict : conflicts) paths << conflict.path;
  const QString text = conflicts.size() == 1
                           ? localizedFormat(QStringLiteral("Conflict One"), {folderName(conflicts.first().path)})
                           : localizedFormat(QStringLiteral("Conflict Many"), {QString::number(conflicts.size())});
  return CardBadge{CardBadge::Kind::conflict, QStringLiteral("exclamationmark.triangle.fill"), text,
                   Theme::Colors::cancel(), paths.join(u'\n')};
}

}  // namespace

QStringList sortedNames(QStringList names) {
  std::stable_sort(names.begin(), names.end(), [](const QString& a, const QString& b) {
    return a.normalized(QString::NormalizationForm_C).toUcs4() < b.normalized(QString::NormalizationForm_C).toUcs4();
  });
  return names;
}

QString vaultHelp(const EnvResolver::Outcome& outcome, const EnvVaultStore& vaults) {
  QStringList ids;
  for (const EnvResolver::Applied& applied : outcome.applied)
    if (!ids.contains(applied.vaultId)) ids << applied.vaultId;
  QStringList names;
  for (const QString& id : ids)
    if (const std::optional<EnvVault> vault = vaults.vault(id)) names << vault->name;
  QStringList lines{sortedNames(names).join(QStringLiteral(", "))};
  if (!outcome.rejected.isEmpty())
    lines << localizedFormat(QStringLiteral("Cockpit Vault Rejected"), {QString::number(outcome.rejected.size())});
  if (!outcome.shadowed.isEmpty())
    lines << localizedFormat(QStringLiteral("Cockpit Vault Shadowed"), {QString::number(outcome.shadowed.size())});
  return lines.join(u'\n');
}

QList<CardBadge> of(const CockpitSession& session, const LiveMatching& live, bool cold) {
  const Look look{CockpitCardState::isSupervised(session), cold};
  QList<CardBadge> badges{programBadge(session, look)};
  if (auto badge = worktreeBadge(session, live, look)) badges << *badge;
  if (session.program().isAgent())
    if (auto badge = groupBadge(session, live)) badges << *badge;
  if (auto badge = vaultBadge(session)) badges << *badge;
  if (session.program().isAgent())
    if (auto badge = conflictBadge(session, live)) badges << *badge;
  return badges;
}

}  // namespace CardBadges

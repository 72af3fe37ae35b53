#include "navigation/model/workbench_tiles.h"

#include "card/cockpit_session.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "navigation/model/navigator_row_builder.h"
#include "worktrees/repo_identity.h"

namespace WorkbenchTiles {

QList<NavigatorWorktreeNode> nodes(const WorkspaceProject& project, const QList<RepoGroup>& repos) {
  QList<NavigatorWorktreeNode> kept = NavigatorRowBuilder::worktrees(project, repos);
  kept.removeIf([](const NavigatorWorktreeNode& node) {
    return node.integration.kind == WorktreeIntegrationState::Kind::integratedClean;
  });
  return kept;
}

qsizetype worktreeCount(const WorkspaceProject& project, const QList<RepoGroup>& repos) {
  return nodes(project, repos).size();
}

QList<QList<NavigatorWorktreeNode>> rowsOfTwo(const QList<NavigatorWorktreeNode>& nodes) {
  QList<QList<NavigatorWorktreeNode>> rows;
  for (qsizetype i = 0; i < nodes.size(); i += 2) rows.append(nodes.mid(i, std::min<qsizetype>(2, nodes.size() - i)));
  return rows;
}

std::optional<RepoGroup::Row> gitRow(const WorkspaceProject& project, const QList<RepoGroup>& repos,
                                     const QString& nodePath) {
  const QString key = RepoIdentity::shared().key(project.repoRoot);
  for (const RepoGroup& group : repos) {
    if (group.identity != key) continue;
    const QString wanted = Paths::canonical(nodePath);
    for (const QList<RepoGroup::Row>& rows : {group.minhas(), group.deFerramentas()})
      for (const RepoGroup::Row& row : rows)
        if (Paths::canonical(row.tree.path) == wanted) return row;
    return std::nullopt;  // later groups are not searched
  }
  return std::nullopt;
}

QList<CockpitSession*> cardsAt(const QList<CockpitSession*>& cards, const QString& folder,
                               const std::function<QString(const CockpitSession&)>& folderOf) {
  QList<CockpitSession*> here;
  const QString wanted = Paths::canonical(folder);
  for (CockpitSession* card : cards)
    if (!card->parentSessionId() && Paths::canonical(folderOf(*card)) == wanted) here.append(card);
  return here;
}

QHash<QString, QList<CockpitSession*>> cardsByFolder(const QList<CockpitSession*>& cards,
                                                     const std::function<QString(const CockpitSession&)>& folderOf) {
  QHash<QString, QList<CockpitSession*>> byFolder;
  for (CockpitSession* card : cards)
    if (!card->parentSessionId()) byFolder[Paths::canonical(folderOf(*card))].append(card);
  return byFolder;
}

QHash<QString, RepoGroup::Row> gitRows(const WorkspaceProject& project, const QList<RepoGroup>& repos) {
  QHash<QString, RepoGroup::Row> rows;
  const QString key = RepoIdentity::shared().key(project.repoRoot);
  for (const RepoGroup& group : repos) {
    if (group.identity != key) continue;
    for (const QList<RepoGroup::Row>& kind : {group.minhas(), group.deFerramentas()})
      for (const RepoGroup::Row& row : kind) {
        const QString folder = Paths::canonical(row.tree.path);
        if (!rows.contains(folder)) rows.insert(folder, row);
      }
    return rows;  // later groups are not searched
  }
  return rows;
}

QString cardLabel(const CockpitSession& card) { return card.localName().value_or(card.requestedName()); }

QString folderName(const QString& repoRoot) {
  QString path = repoRoot;
  while (path.size() > 1 && path.endsWith(u'/')) path.chop(1);
  return path.section(u'/', -1);
}

std::optional<QList<StatusItem>> statusLine(const std::optional<RepoGroup::Row>& row) {
  if (!row) return std::nullopt;
  using Tone = StatusItem::Tone;
  QList<StatusItem> items;
  if (const std::optional<GitStatus>& status = row->status) {
    if (status->dirty >= 1)
      items.append({localizedCount(QStringLiteral("Navigator Worktree Dirty"), status->dirty, {QString::number(status->dirty)}), Tone::cancel});
    if (status->unpushedToUpstream.value_or(0) >= 1)
      items.append({QStringLiteral("\u2191%1").arg(*status->unpushedToUpstream), Tone::alarm});
    if (status->behind >= 1)
      items.append({QStringLiteral("\u2193%1").arg(status->behind), Tone::secondary});
    else if (status->ahead >= 1)
      items.append({localizedFormat(QStringLiteral("Navigator Integration Unmerged Ahead"), {QString::number(status->ahead)}),
                    Tone::tertiary});
  } else if (row->statusFailed) {
    items.append({localized(QStringLiteral("Navigator Worktree Status Failed")), Tone::alarm});
  } else {
    items.append({localized(QStringLiteral("Navigator Worktree Measuring")), Tone::tertiary});
  }
  if (row->lastCommit && !row->lastCommit->isEmpty()) items.append({*row->lastCommit, Tone::tertiary});
  return items;
}

}  // namespace WorkbenchTiles

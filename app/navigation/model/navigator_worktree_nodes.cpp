// NavigatorRowBuilder: a project's worktree nodes, their order and the shared folder comparison.
#include <QCollator>
#include <QDir>
#include <QHash>
#include <algorithm>
#include <numeric>
#include <utility>
#include <vector>

#include "card/cockpit_session.h"
#include "kit/name_order.h"
#include "kit/paths.h"
#include "navigation/model/navigator_card_index.h"
#include "navigation/model/navigator_row_builder.h"
#include "navigation/model/resolved_paths.h"
#include "navigation/model/worktree_integration_resolver.h"
#include "worktrees/repo_identity.h"

namespace NavigatorRowBuilder {

namespace {

NavigatorWorktreeNode projectNode(const WorkspaceProject& project) {
  NavigatorWorktreeNode node;
  node.path = project.repoRoot;
  node.displayName = project.name;
  node.isPrimary = true;
  node.integration = WorktreeIntegrationState::primary();
  return node;
}

NavigatorWorktreeNode nodeOf(const RepoGroup::Row& row, bool hasSession) {
  NavigatorWorktreeNode node;
  node.path = row.tree.path;
  node.branch = row.tree.branch.value_or(row.tree.path);
  node.displayName = row.tree.branch.value_or(Paths::lastPathComponent(row.tree.path));
  node.isPrimary = row.tree.isMain;
  node.isOrphan = row.tree.prunable.has_value();
  node.integration = WorktreeIntegrationResolver::resolve(row, hasSession);
  node.followedLoosely = row.followedLoosely;
  if (row.origin) node.integrationBase = row.origin->base;
  else if (row.status) node.integrationBase = row.status->upstream;
  if (row.status) {
    node.dirtyCount = row.status->dirty;
    node.syncAhead = row.status->ahead;
    node.syncBehind = row.status->behind;
    node.unpushed = row.status->unpushedToUpstream;
    node.unpulled = row.status->unpulledFromUpstream;
    node.hasUpstream = row.status->upstream && !row.status->upstream->isEmpty();
  }
  return node;
}

int weight(const WorktreeIntegrationState& state) {
  switch (state.kind) {
    case WorktreeIntegrationState::Kind::primary: return 0;
    case WorktreeIntegrationState::Kind::notIntegrated:
    case WorktreeIntegrationState::Kind::integratedPending: return 1;
    case WorktreeIntegrationState::Kind::measuring: return 2;
    case WorktreeIntegrationState::Kind::integratedClean: return 3;
    case WorktreeIntegrationState::Kind::orphan: return 4;
  }
  return 4;
}

}  // namespace

QString cardFolder(const CockpitSession& card) { return card.cwd(); }

QList<NavigatorWorktreeNode> worktrees(const WorkspaceProject& project, const QList<RepoGroup>& repos,
                                       const NavigatorCardIndex& cards, ResolvedPaths& paths) {
  if (project.isFolderOnly) {
    NavigatorWorktreeNode folder = projectNode(project);
    folder.isFolder = true;
    return {folder};
  }
  const QString key = RepoIdentity::shared().key(project.repoRoot);
  const auto group = std::find_if(repos.begin(), repos.end(), [&key](const RepoGroup& g) { return g.identity == key; });
  if (group == repos.end()) return {projectNode(project)};
  QList<NavigatorWorktreeNode> nodes;
  for (const QList<RepoGroup::Row>& part : {group->minhas(), group->deFerramentas()})
    for (const RepoGroup::Row& row : part) nodes.append(nodeOf(row, cards.hasTopLevelIn(paths.of(row.tree.path))));
  return nodes;
}

QList<NavigatorWorktreeNode> worktrees(const WorkspaceProject& project, const QList<RepoGroup>& repos,
                                       const QList<CockpitSession*>& sessions, const SessionPath& sessionPath) {
  ResolvedPaths paths;
  const NavigatorCardIndex cards(sessions, sessionPath ? sessionPath : SessionPath(cardFolder), paths);
  return worktrees(project, repos, cards, paths);
}

QList<NavigatorWorktreeNode> sortedWorktrees(QList<NavigatorWorktreeNode> nodes,
                                             const std::optional<QStringList>& manualOrder, ResolvedPaths& paths) {
  // Indices are sorted, not the nodes themselves: a node is a large value to move around.
  const QCollator& names = NameOrder::interfaceCollator();
  std::vector<qsizetype> order(static_cast<size_t>(nodes.size()));
  std::iota(order.begin(), order.end(), qsizetype{0});
  const QList<NavigatorWorktreeNode>& unsorted = nodes;
  std::stable_sort(order.begin(), order.end(), [&](qsizetype ia, qsizetype ib) {
    const NavigatorWorktreeNode& a = unsorted[ia];
    const NavigatorWorktreeNode& b = unsorted[ib];
    if (a.isPrimary != b.isPrimary) return a.isPrimary;
    if (weight(a.integration) != weight(b.integration)) return weight(a.integration) < weight(b.integration);
    if (a.isOrphan != b.isOrphan) return !a.isOrphan;
    return names.compare(a.displayName, b.displayName) < 0;
  });
  QList<NavigatorWorktreeNode> sorted;
  sorted.reserve(nodes.size());
  for (const qsizetype i : order) sorted.append(std::move(nodes[i]));
  nodes = std::move(sorted);
  if (!manualOrder || manualOrder->isEmpty()) return nodes;
  // The later of two entries that resolve alike wins. An empty or relative entry names no
  // worktree (resolving it would read the process's own folder), so it is passed over.
  QHash<QString, qsizetype> position;
  for (qsizetype i = 0; i < manualOrder->size(); ++i)
    if (QDir::isAbsolutePath(manualOrder->at(i))) position.insert(paths.of(manualOrder->at(i)), i);
  std::vector<std::pair<qsizetype, NavigatorWorktreeNode>> ordered;
  QList<NavigatorWorktreeNode> rest;
  for (NavigatorWorktreeNode& node : nodes) {
    const auto found = position.constFind(paths.of(node.path));
    if (found != position.constEnd()) ordered.emplace_back(*found, std::move(node));
    else rest.append(std::move(node));
  }
  std::stable_sort(ordered.begin(), ordered.end(), [](const auto& a, const auto& b) { return a.first < b.first; });
  QList<NavigatorWorktreeNode> result;
  result.reserve(nodes.size());
  for (auto& entry : ordered) result.append(std::move(entry.second));
  result.append(std::move(rest));
  return result;
}

QList<NavigatorWorktreeNode> sortedWorktrees(QList<NavigatorWorktreeNode> nodes,
                                             const std::optional<QStringList>& manualOrder) {
  ResolvedPaths paths;
  return sortedWorktrees(std::move(nodes), manualOrder, paths);
}

bool pathsEqual(const std::optional<QString>& a, const QString& b) {
  return a && Paths::canonical(*a) == Paths::canonical(b);
}

}  // namespace NavigatorRowBuilder

#include "cockpit/walkie_talkie_model.h"

#include <QHash>
#include <QTextBoundaryFinder>
#include <algorithm>
#include <numeric>

#include "card/cockpit_session.h"
#include "decisions/policy.h"
#include "groups/work_group_store.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "worktrees/workspace_store.h"
#include "cockpit/card_titles.h"
#include "cockpit/card_typing.h"
#include "cockpit/live_matching.h"

namespace {

using OrderKey = QList<uint>;

OrderKey walkieOrderKey(const QString& text) { return text.normalized(QString::NormalizationForm_C).toUcs4(); }

// A stable sort by a text key, each key made once (the list may hold hundreds of rows).
template <typename T, typename KeyOf>
QList<T> sortedByText(const QList<T>& items, KeyOf keyOf) {
  QList<OrderKey> keys;
  keys.reserve(items.size());
  for (const T& item : items) keys.append(walkieOrderKey(keyOf(item)));
  std::vector<qsizetype> order(size_t(items.size()));
  std::iota(order.begin(), order.end(), 0);
  std::stable_sort(order.begin(), order.end(), [&keys](qsizetype a, qsizetype b) {
    return std::lexicographical_compare(keys[a].cbegin(), keys[a].cend(), keys[b].cbegin(), keys[b].cend());
  });
  QList<T> sorted;
  sorted.reserve(items.size());
  for (qsizetype index : order) sorted.append(items[index]);
  return sorted;
}

QString walkieTrimmed(const QString& text) { return text.trimmed(); }

}  // namespace

WalkieTalkieModel::WalkieTalkieModel(CockpitStore& cockpit, const WorkspaceStore& workspace,
                                     const WorkGroupStore& groups)
    : cockpit_(cockpit), workspace_(workspace), groups_(groups) {}

bool WalkieTalkieModel::plainLess(const QString& a, const QString& b) {
  const OrderKey left = walkieOrderKey(a);
  const OrderKey right = walkieOrderKey(b);
  return std::lexicographical_compare(left.cbegin(), left.cend(), right.cbegin(), right.cend());
}

WalkieRow WalkieTalkieModel::row(const CockpitSession& card) const {
  WalkieRow made;
  made.id = card.id();
  made.workspacePath = cockpit_.live().liveCwd(card);
  const auto live = cockpit_.live().resolved().constFind(card.id());
  const std::optional<WorkspaceProject> project = workspace_.projectContaining(made.workspacePath);
  // A card whose agent session is not matched yet is in no team, whatever its session's group.
  std::optional<WorkGroup> group;
  if (live != cockpit_.live().resolved().cend()) group = groups_.group(live->sessionId);
  std::optional<QString> alias;
  if (project) alias = workspace_.worktreeAlias(project->id, made.workspacePath);
  made.workspaceName = alias ? *alias : Paths::lastPathComponent(made.workspacePath);
  QStringList parts;
  if (project) parts.append(project->name);
  parts.append(made.workspaceName);
  if (group) parts.append(group->name);
  made.subtitle = parts.join(QStringLiteral(" \u00B7 "));
  made.title = cockpit_.cardTitles().cardDisplayName(card);
  if (project) {
    made.projectId = project->id;
    made.projectName = project->name;
  }
  if (group) {
    made.teamId = group->id;
    made.teamName = group->name;
  }
  return made;
}

QList<WalkieRow> WalkieTalkieModel::allRows() const {
  QList<WalkieRow> rows;
  for (const CockpitSession* card : cockpit_.typing().broadcastableSessions()) rows.append(row(*card));
  return rows;
}

QString WalkieTalkieModel::trimmedQuery() const { return walkieTrimmed(query); }

QList<WalkieRow> WalkieTalkieModel::visibleRows(const QList<WalkieRow>& all) const {
  const QString q = trimmedQuery().toLower();
  const std::optional<QString> folder = workspaceFilter ? std::optional(Paths::canonical(*workspaceFilter)) : std::nullopt;
  QList<WalkieRow> visible;
  for (const WalkieRow& candidate : all) {
    if (!q.isEmpty() && !candidate.title.toLower().contains(q)) continue;
    if (projectFilter && candidate.projectId != projectFilter) continue;
    if (folder && Paths::canonical(candidate.workspacePath) != *folder) continue;
    if (teamFilter.kind == WalkieTeamFilter::Kind::ungrouped && candidate.teamId) continue;
    if (teamFilter.kind == WalkieTeamFilter::Kind::team && candidate.teamId != teamFilter.teamId) continue;
    visible.append(candidate);
  }
  return visible;
}

QList<WalkieProjectSection> WalkieTalkieModel::groupedSections(const QList<WalkieRow>& visible) const {
  const QString otherProject = localized(QStringLiteral("Walkie Other Project"));
  // Project key -> (folder path -> rows), both in order of first appearance before sorting.
  QList<QString> projectKeys;
  QHash<QString, QList<WalkieRow>> byProject;
  for (const WalkieRow& candidate : visible) {
    const QString key = candidate.projectName.value_or(otherProject);
    auto it = byProject.find(key);
    if (it == byProject.end()) {
      projectKeys.append(key);
      it = byProject.insert(key, {});
    }
    it->append(candidate);
  }
  QList<WalkieProjectSection> sections;
  for (const QString& key : sortedByText(projectKeys, [](const QString& text) { return text; })) {
    QList<QString> paths;
    QHash<QString, QList<WalkieRow>> byPath;
    for (const WalkieRow& candidate : byProject.value(key)) {
      auto it = byPath.find(candidate.workspacePath);
      if (it == byPath.end()) {
        paths.append(candidate.workspacePath);
        it = byPath.insert(candidate.workspacePath, {});
      }
      it->append(candidate);
    }
    WalkieProjectSection section{key, key, {}};
    for (const QString& path : sortedByText(paths, [](const QString& text) { return text; })) {
      const QList<WalkieRow>& rows = byPath[path];
      section.workspaces.append({path, rows.first().workspaceName,
                                 sortedByText(rows, [](const WalkieRow& candidate) { return candidate.title; })});
    }
    sections.append(section);
  }
  return sections;
}

QList<WorkspaceProject> WalkieTalkieModel::availableProjects(const QList<WalkieRow>& all) const {
  const std::optional<AppWorkspace> active = workspace_.active();
  if (!active) return {};
  QSet<QString> used;
  for (const WalkieRow& candidate : all)
    if (candidate.projectId) used.insert(*candidate.projectId);
  QList<WorkspaceProject> projects;
  for (const WorkspaceProject& project : active->projects)
    if (used.contains(project.id)) projects.append(project);
  return sortedByText(projects, [](const WorkspaceProject& project) { return project.name; });
}

QList<WalkieTalkieModel::WorkspaceOption> WalkieTalkieModel::availableWorkspaces(const QList<WalkieRow>& all) const {
  QSet<QString> seen;
  QList<WorkspaceOption> options;
  for (const WalkieRow& candidate : all) {
    if (projectFilter && candidate.projectId != projectFilter) continue;
    const QString folder = Paths::canonical(candidate.workspacePath);
    if (seen.contains(folder)) continue;
    seen.insert(folder);
    options.append({candidate.workspacePath, candidate.workspaceName});
  }
  return sortedByText(options, [](const WorkspaceOption& option) { return option.name; });
}

QList<WorkGroup> WalkieTalkieModel::availableTeams(const QList<WalkieRow>& all) const {
  QSet<QString> used;
  for (const WalkieRow& candidate : all)
    if (candidate.teamId) used.insert(*candidate.teamId);
  QList<WorkGroup> teams;
  for (const WorkGroup& group : groups_.groups())
    if (used.contains(group.id)) teams.append(group);
  return sortedByText(teams, [](const WorkGroup& group) { return group.name; });
}

bool WalkieTalkieModel::workspaceMenuEnabled(const QList<WalkieRow>& all) const {
  return projectFilter || !availableWorkspaces(all).isEmpty();
}

QString WalkieTalkieModel::projectLabel() const {
  if (const std::optional<AppWorkspace> active = workspace_.active(); active && projectFilter)
    for (const WorkspaceProject& project : active->projects)
      if (project.id == *projectFilter) return project.name;
  return localized(QStringLiteral("Walkie Filter All"));
}

QString WalkieTalkieModel::workspaceLabel(const QList<WalkieRow>& all) const {
  if (workspaceFilter) {
    const QString folder = Paths::canonical(*workspaceFilter);
    for (const WorkspaceOption& option : availableWorkspaces(all))
      if (Paths::canonical(option.path) == folder) return option.name;
  }
  return localized(QStringLiteral("Walkie Filter All"));
}

QString WalkieTalkieModel::teamLabel() const {
  if (teamFilter.kind == WalkieTeamFilter::Kind::ungrouped) return localized(QStringLiteral("Walkie Filter Ungrouped"));
  if (teamFilter.kind == WalkieTeamFilter::Kind::team)
    for (const WorkGroup& group : groups_.groups())
      if (group.id == teamFilter.teamId) return group.name;
  return localized(QStringLiteral("Walkie Filter All"));
}

bool WalkieTalkieModel::hasActiveFilters() const {
  return !trimmedQuery().isEmpty() || projectFilter || workspaceFilter || teamFilter.kind != WalkieTeamFilter::Kind::all;
}

void WalkieTalkieModel::chooseProject(const std::optional<QString>& id) {
  projectFilter = id;
  workspaceFilter.reset();
}

void WalkieTalkieModel::selectAllVisible() {
  for (const WalkieRow& candidate : visibleRows()) selected.insert(candidate.id);
}

void WalkieTalkieModel::toggle(const QUuid& id) {
  if (!selected.remove(id)) selected.insert(id);
}

bool WalkieTalkieModel::canSend() const { return !walkieTrimmed(message).isEmpty() && !selected.isEmpty(); }

bool WalkieTalkieModel::requestSend() {
  pendingText = walkieTrimmed(message);
  return !pendingText.isEmpty() && !selected.isEmpty();
}

std::optional<QString> WalkieTalkieModel::riskyPattern() const {
  // Only a shell runs what it is typed: an agent takes the text as a prompt.
  if (cockpit_.typing().shellTargets(selected).isEmpty()) return std::nullopt;
  return Policy::blockedPatternFromDefaults(pendingText);
}

int WalkieTalkieModel::shellCount() const { return int(cockpit_.typing().shellTargets(selected).size()); }

WalkieTalkieModel::SendOutcome WalkieTalkieModel::send() {
  SendOutcome outcome;
  outcome.result = cockpit_.typing().broadcast(pendingText, selected);
  CardTyping::showBroadcastToast(outcome.result);
  // A send that reached no card is no success: the sheet stays open then, as it does for skips.
  outcome.closes = outcome.result.skipped.isEmpty() && outcome.result.sent > 0;
  return outcome;
}

QString WalkieTalkieModel::preview(const QString& text) {
  QTextBoundaryFinder graphemes(QTextBoundaryFinder::Grapheme, text);
  int count = 0;
  for (qsizetype at = graphemes.toNextBoundary(); at >= 0; at = graphemes.toNextBoundary()) {
    if (++count == kPreviewLength) {
      if (at >= text.size()) return text;
      return text.left(at) + QChar(0x2026);
    }
  }
  return text;
}

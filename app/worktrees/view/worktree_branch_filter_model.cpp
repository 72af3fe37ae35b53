#include "worktrees/view/worktree_branch_filter_model.h"

#include "kit/localization_manager.h"
#include "kit/text/text_lines.h"

WorktreeBranchFilterModel::WorktreeBranchFilterModel(QObject* parent) : QAbstractListModel(parent) {}

void WorktreeBranchFilterModel::setCandidates(const QList<GitBranch>& candidates) {
  candidates_ = candidates;
  lowered_.clear();
  lowered_.reserve(candidates_.size());
  for (const GitBranch& branch : candidates_) lowered_.append(branch.name.toLower());
  refilter();
}

void WorktreeBranchFilterModel::setQuery(const QString& query) {
  const QString normal = TextLines::trimSpacesAndTabs(query).toLower();
  if (normal == query_) return;
  query_ = normal;
  refilter();
}

void WorktreeBranchFilterModel::setChosen(const std::optional<QString>& chosen) {
  chosen_ = chosen;
  if (!shown_.empty()) Q_EMIT dataChanged(index(0), index(static_cast<int>(shown_.size()) - 1), {chosenRole});
}

void WorktreeBranchFilterModel::refilter() {
  beginResetModel();
  shown_.clear();
  for (qsizetype i = 0; i < lowered_.size(); ++i)
    if (query_.isEmpty() || lowered_[i].contains(query_)) shown_.push_back(static_cast<int>(i));
  endResetModel();
}

QString WorktreeBranchFilterModel::nameAt(int row) const {
  if (row < 0 || row >= static_cast<int>(shown_.size())) return {};
  return candidates_[shown_[static_cast<std::size_t>(row)]].name;
}

int WorktreeBranchFilterModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() ? 0 : static_cast<int>(shown_.size());
}

QVariant WorktreeBranchFilterModel::data(const QModelIndex& index, int role) const {
  if (!index.isValid() || index.row() >= static_cast<int>(shown_.size())) return {};
  const GitBranch& branch = candidates_[shown_[static_cast<std::size_t>(index.row())]];
  switch (role) {
    case Qt::DisplayRole:
      return branch.name;
    case Qt::ToolTipRole:
      return branch.checkedOutAt ? QVariant(localized(QStringLiteral("Worktree Sheet Branch In Use Help"))) : QVariant();
    case checkedOutRole:
      return branch.checkedOutAt.has_value();
    case chosenRole:
      return chosen_ == branch.name;
    default:
      return {};
  }
}

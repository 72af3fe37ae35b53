#include "navigation/model/menus/handoff_branch_name.h"

#include <QDir>
#include <QFileInfo>
#include <QUuid>

#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/text/text_lines.h"
#include "worktrees/repo_queries.h"

HandoffBranchName::HandoffBranchName(const GitRepo& repo) {
  taken_.reserve(repo.branches.size());
  for (const GitBranch& branch : repo.branches) taken_.insert(branch.name);
  const QString root = Paths::canonical(repo.mainRoot);
  container_ = QFileInfo(root).path() + QLatin1Char('/') + Paths::lastPathComponent(root) + QStringLiteral("-worktrees");
}

QString HandoffBranchName::trimmed(const QString& typed) { return TextLines::trimSpacesAndTabs(typed); }

std::optional<QString> HandoffBranchName::problem(const QString& typed) const {
  const QString name = trimmed(typed);
  if (name.isEmpty()) return localized(QStringLiteral("Worktree Sheet Name Empty"));
  if (!GitWorktrees::validateBranchName(name)) return localized(QStringLiteral("Worktree Sheet Name Invalid"));
  if (taken_.contains(name)) return localizedFormat(QStringLiteral("Worktree Sheet Name Taken"), {name});
  return std::nullopt;
}

QString HandoffBranchName::destination(const QString& typed) const {
  QString leaf = trimmed(typed);
  leaf.replace(QLatin1Char('/'), QLatin1Char('-'));
  return container_ + QLatin1Char('/') + leaf;
}

QString HandoffBranchName::footer(const QString& typed) const {
  if (std::optional<QString> wrong = problem(typed)) return *wrong;
  return localizedFormat(QStringLiteral("Fork Worktree Destination"), {Paths::tildeShortened(destination(typed))});
}

QString HandoffBranchName::suggestion(const QString& baseBranch) const {
  QString stem = baseBranch;
  stem.replace(QLatin1Char('/'), QLatin1Char('-'));
  const QString first = stem + QStringLiteral("-fork");
  if (!taken_.contains(first)) return first;
  for (int n = 2; n <= 99; ++n)
    if (const QString candidate = first + QString::number(n); !taken_.contains(candidate)) return candidate;
  return first + QLatin1Char('-') + QUuid::createUuid().toString(QUuid::WithoutBraces).left(4);
}

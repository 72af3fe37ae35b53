#include "worktrees/view/worktree_naming.h"

#include <QSet>
#include <QUuid>

#include "worktrees/repo_queries.h"
#include "worktrees/worktree_changes.h"
#include "kit/localization_manager.h"
#include "kit/paths.h"
#include "kit/text/text_lines.h"

namespace WorktreeNaming {
namespace {

QSet<QString> localNames(const QList<GitBranch>& branches) {
  QSet<QString> names;
  for (const GitBranch& branch : branches) names.insert(branch.name);
  return names;
}

QString dashed(QString text) { return text.replace(QLatin1Char('/'), QLatin1Char('-')); }

}  // namespace

QString trimmed(const QString& name) { return TextLines::trimSpacesAndTabs(name); }

QString randomSuffix() { return QUuid::createUuid().toString(QUuid::WithoutBraces).left(4).toUpper(); }

QString proposedName(const std::optional<QString>& source, bool fromRemote, const QList<GitBranch>& branches) {
  if (!source) return {};
  QString text = *source;
  if (fromRemote) {
    const qsizetype slash = text.indexOf(QLatin1Char('/'));
    if (slash >= 0 && slash + 1 < text.size()) text = text.mid(slash + 1);
  }
  const QString stem = dashed(text);
  const QSet<QString> taken = localNames(branches);
  for (int n = 2; n <= 99; ++n) {
    const QString candidate = stem + QLatin1Char('-') + QString::number(n);
    if (!taken.contains(candidate)) return candidate;
  }
  return stem + QLatin1Char('-') + randomSuffix();
}

QString proposedForkName(const QString& baseBranch, const QList<GitBranch>& branches) {
  const QString stem = dashed(baseBranch) + QStringLiteral("-fork");
  const QSet<QString> taken = localNames(branches);
  if (!taken.contains(stem)) return stem;
  for (int n = 2; n <= 99; ++n) {
    const QString candidate = stem + QString::number(n);
    if (!taken.contains(candidate)) return candidate;
  }
  return stem + QLatin1Char('-') + randomSuffix();
}

std::optional<QString> nameProblem(const QString& trimmedName, const QList<GitBranch>& branches) {
  if (trimmedName.isEmpty()) return localized(QStringLiteral("Worktree Sheet Name Empty"));
  if (!GitWorktrees::validateBranchName(trimmedName)) return localized(QStringLiteral("Worktree Sheet Name Invalid"));
  if (localNames(branches).contains(trimmedName))
    return localizedFormat(QStringLiteral("Worktree Sheet Name Taken"), {trimmedName});
  return std::nullopt;
}

QString shownDestination(const QString& mainRoot, const QString& name) {
  if (name.isEmpty()) return {};
  return Paths::tildeShortened(GitWorktrees::worktreeDestination(mainRoot, name));
}

}  // namespace WorktreeNaming

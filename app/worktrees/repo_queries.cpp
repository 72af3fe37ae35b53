#include "worktrees/repo_queries.h"

#include <QFileInfo>
#include <QHash>

#include "kit/bounded_file.h"
#include "worktrees/git_porcelain.h"
#include "worktrees/git_read.h"
#include "kit/paths.h"
#include "kit/text/utf8.h"

namespace GitWorktrees {
namespace {

constexpr qint64 kGitFileLimit = 64 * 1024;

RepoProbe unavailableProbe(const QString& reason) { return RepoProbe{RepoProbe::Unavailable{reason}}; }

// What a failed `rev-parse --show-toplevel` means: no repository here, or git could not answer.
RepoProbe classify(const Output& output) {
  const QString message = output.message();
  const QString lower = message.toLower();
  if (output.status == 128 &&
      (lower.contains(QLatin1String("not a git repository")) || lower.contains(QLatin1String("must be run in a work tree"))))
    return RepoProbe{RepoProbe::NotARepo{}};
  if (!message.isEmpty()) return unavailableProbe(message);
  return unavailableProbe(QStringLiteral("git saiu com status ") + QString::number(output.status));
}

QList<GitBranch> branchesOf(const QStringList& names, const QList<GitWorktree>& worktrees) {
  QHash<QString, QString> checkedOut;
  for (const GitWorktree& tree : worktrees)
    if (tree.branch) checkedOut.insert(*tree.branch, tree.path);  // a later one wins
  QList<GitBranch> branches;
  for (const QString& name : names) {
    GitBranch branch{name, std::nullopt};
    const auto at = checkedOut.constFind(name);
    if (at != checkedOut.constEnd()) branch.checkedOutAt = *at;
    branches.append(branch);
  }
  return branches;
}

// `rev-list --left-right --count <reference>...HEAD`: (commits only on the reference, only on HEAD),
// read with the filter drivers already listed.
std::optional<std::pair<int, int>> leftRightCount(const QString& path, const QString& reference, const QStringList& drivers) {
  const Output counted = runRead(readCommand(path, {QStringLiteral("rev-list"), QStringLiteral("--left-right"),
                                                    QStringLiteral("--count"), reference + QStringLiteral("...HEAD")},
                                             drivers));
  if (counted.status != 0) return std::nullopt;
  return parseAheadBehind(counted.out);
}

}  // namespace

bool looksLikeOption(const QString& reference) { return reference.startsWith(QLatin1Char('-')); }

RepoProbe probe(const QString& path) {
  const Output toplevel = runGitRead(path, {QStringLiteral("rev-parse"), QStringLiteral("--show-toplevel")});
  if (toplevel.status != 0) return classify(toplevel);
  const QString rootText = toplevel.out.trimmed();
  if (rootText.isEmpty()) return unavailableProbe(QStringLiteral("rev-parse --show-toplevel devolveu vazio"));

  const Output common = runGitRead(path, {QStringLiteral("rev-parse"), QStringLiteral("--path-format=absolute"),
                                      QStringLiteral("--git-common-dir")});
  if (common.status != 0) return unavailableProbe(common.message());
  const QString identityText = common.out.trimmed();
  if (identityText.isEmpty()) return unavailableProbe(QStringLiteral("--git-common-dir devolveu vazio"));

  GitRepo repo;
  repo.root = Paths::canonical(rootText);
  repo.identity = Paths::canonical(identityText);
  const Output listed = runGitRead(path, {QStringLiteral("worktree"), QStringLiteral("list"), QStringLiteral("--porcelain")});
  repo.worktreesListed = listed.status == 0;
  if (repo.worktreesListed) repo.worktrees = parseWorktreeList(listed.out);
  const Output heads = runGitRead(path, {QStringLiteral("for-each-ref"), QStringLiteral("--format=%(refname:short)"),
                                     QStringLiteral("refs/heads")});
  repo.branches = branchesOf(heads.status == 0 ? nonEmptyLines(heads.out) : QStringList(), repo.worktrees);
  repo.mainRoot = mainRootFromCommonDir(repo.identity).value_or(repo.root);
  return RepoProbe{repo};
}

namespace {

// `status --porcelain -z`: NUL-ended "XY path" entries; a rename or copy carries its source path
// as one more field. "!!" entries are the ignored ones.
void countStatusEntries(const QByteArray& raw, GitStatus& result) {
  const QList<QByteArray> fields = raw.split('\0');
  for (qsizetype i = 0; i < fields.size(); ++i) {
    const QByteArray& entry = fields[i];
    if (entry.size() < 4) continue;
    if (entry.startsWith("!! ")) {
      result.ignored.append(QString::fromUtf8(entry.mid(3)));
      continue;
    }
    ++result.dirty;
    if (entry[0] == 'R' || entry[0] == 'C' || entry[1] == 'R' || entry[1] == 'C') ++i;
  }
}

}  // namespace

std::optional<GitStatus> status(const QString& worktreePath, const std::optional<QString>& base,
                                GitStatusListing* listing) {
  GitStatus result;
  // Ignored entries come in the same call: git deletes them with the worktree, so the removal
  // names them.
  const GitRead read = readCommand(worktreePath, {QStringLiteral("status"), QStringLiteral("--porcelain"),
                                                  QStringLiteral("--ignored=matching"), QStringLiteral("-z")});
  const Output porcelain = runRead(read);
  if (listing) {
    listing->ok = porcelain.status == 0;
    listing->porcelain = listing->ok ? porcelain.rawOut : QByteArray();
    if (!listing->ok) {
      listing->error = porcelain.message();
      if (listing->error.isEmpty()) listing->error = QStringLiteral("git status ended with ") + QString::number(porcelain.status);
    }
    listing->drivers = read.drivers;
  }
  if (porcelain.status != 0) return std::nullopt;
  countStatusEntries(porcelain.rawOut, result);

  // The reads after the status take the filter drivers its read listed: one `git config` a measure.
  const Output upstream = runRead(readCommand(worktreePath, {QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"),
                                                             QStringLiteral("@{upstream}")},
                                              read.drivers));
  if (upstream.status == 0) result.upstream = upstream.out.trimmed();

  // A base that git would read as an option counts as none.
  const std::optional<QString> usableBase = base && !looksLikeOption(*base) ? base : std::nullopt;
  const std::optional<QString> reference = usableBase ? usableBase : result.upstream;
  if (reference && !reference->isEmpty()) {
    if (const auto counts = leftRightCount(worktreePath, *reference, read.drivers)) {
      result.behind = counts->first;
      result.ahead = counts->second;
    }
  }
  if (result.upstream && !result.upstream->isEmpty()) {
    if (const auto counts = leftRightCount(worktreePath, *result.upstream, read.drivers)) {
      result.unpulledFromUpstream = counts->first;
      result.unpushedToUpstream = counts->second;
    }
  }
  return result;
}

bool isMerged(const QString& branch, const QString& target, const QString& repo) {
  if (looksLikeOption(target)) return false;
  const Output merged = runGitRead(repo, {QStringLiteral("branch"), QStringLiteral("--merged"), target,
                                      QStringLiteral("--format=%(refname:short)")});
  if (merged.status != 0) return false;
  return nonEmptyLines(merged.out).contains(branch);
}

QStringList remoteBranches(const QString& repo) {
  const Output refs = runGitRead(repo, {QStringLiteral("for-each-ref"), QStringLiteral("--format=%(refname:short)"),
                                    QStringLiteral("refs/remotes")});
  QStringList names;
  for (const QString& line : nonEmptyLines(refs.out))
    if (!line.endsWith(QLatin1String("/HEAD"))) names.append(line);
  return names;
}

std::optional<std::int64_t> diskUsage(const QString& path) {
  ToolOptions options;
  options.timeout = kDiskUsageDeadline;
  const Output du = runTool(QStringLiteral("/usr/bin/du"), {QStringLiteral("-sk"), path}, options);
  if (du.status != 0) return std::nullopt;
  return parseDiskUsage(du.out);
}

std::optional<QString> mainRootFromCommonDir(const QString& commonDir) {
  const QString trimmed = commonDir.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  const QString resolved = Paths::canonical(trimmed);
  const QFileInfo info(resolved);
  if (info.fileName() != QLatin1String(".git")) return std::nullopt;
  return info.path();
}

std::optional<QString> mainRootFromGitFile(const QString& folder) {
  const QString gitFile = folder + QStringLiteral("/.git");
  if (QFileInfo(gitFile).isDir()) return std::nullopt;
  const std::optional<QByteArray> bytes = BoundedFile::read(gitFile, kGitFileLimit);
  if (!bytes || !Utf8::isValid(*bytes)) return std::nullopt;
  return mainRootFromGitFileContents(QString::fromUtf8(*bytes), folder);
}

bool validateBranchName(const QString& name) {
  if (name.isEmpty() || name == QLatin1String("@")) return false;
  if (name.startsWith(QLatin1Char('/')) || name.endsWith(QLatin1Char('/'))) return false;
  if (name.startsWith(QLatin1Char('-')) || name.endsWith(QLatin1Char('.'))) return false;
  if (name.endsWith(QLatin1String(".lock"))) return false;
  for (const char* bad : {"..", "//", "@{"})
    if (name.contains(QLatin1String(bad))) return false;
  static const QString forbidden = QStringLiteral(" ~^:?*[\\\x7f");
  for (QChar c : name)
    if (c.unicode() < 0x20 || forbidden.contains(c)) return false;
  for (const QString& piece : name.split(QLatin1Char('/'), Qt::SkipEmptyParts))
    if (piece.startsWith(QLatin1Char('.')) || piece.endsWith(QLatin1String(".lock"))) return false;
  return true;
}

}  // namespace GitWorktrees

#include "scm/git_status_queries.h"

#include "kit/text/graphemes.h"
#include "kit/text/native_name.h"
#include "scm/git_unmerged_parser.h"

namespace GitWorktrees {

namespace {

// Most bytes of one stage read: past it the three texts are over the character limit anyway.
constexpr qsizetype kStageByteLimit = 64 * 1024 * 1024;

// The text of one index stage as git prints it; empty when git cannot show it; none when it
// passes the byte limit.
std::optional<QString> indexStageBlob(int stage, const QString& relativePath, const QString& worktreePath) {
  GitRead read = readCommand(worktreePath, {QStringLiteral("show"), QLatin1Char(':') + QString::number(stage) +
                                                                         QLatin1Char(':') + relativePath});
  read.options.maxOutputBytes = kStageByteLimit;
  const Output output = runRead(read);
  if (output.outputCut) return std::nullopt;
  return output.status == 0 ? output.out : QString();
}

Output lsFilesUnmerged(const QString& worktreePath, const QString& pathspec) {
  return runGitRead(worktreePath, {QStringLiteral("--literal-pathspecs"), QStringLiteral("ls-files"), QStringLiteral("-u"),
                                   QStringLiteral("-z"), QStringLiteral("--"), pathspec});
}

}  // namespace

QStringList literalPathArguments(const QString& worktreePath, const QStringList& arguments) {
  return QStringList{QStringLiteral("-C"), worktreePath, QStringLiteral("--literal-pathspecs")} + arguments;
}

QStringList diffArguments(const QStringList& diffOptions, const QStringList& paths) {
  QStringList arguments{QStringLiteral("-c"), QStringLiteral("core.quotePath=true"), QStringLiteral("--literal-pathspecs"),
                        QStringLiteral("diff"), QStringLiteral("--no-color")};
  arguments += diffOptions;
  arguments += {QStringLiteral("--src-prefix=a/"), QStringLiteral("--dst-prefix=b/"), QStringLiteral("--")};
  arguments += paths;
  return arguments;
}

QStringList statusArguments() { return {QStringLiteral("status"), QStringLiteral("--porcelain"), QStringLiteral("-z")}; }

std::optional<QString> currentBranch(const QString& path) {
  const Output output = runGitRead(path, {QStringLiteral("rev-parse"), QStringLiteral("--abbrev-ref"), QStringLiteral("HEAD")});
  const QString branch = output.out.trimmed();
  if (output.status != 0 || branch.isEmpty()) return std::nullopt;
  return branch;
}

Output fileDiff(const QString& relativePath, bool staged, const QString& worktreePath) {
  const QStringList options = staged ? QStringList{QStringLiteral("--cached")} : QStringList{};
  return runGitRead(worktreePath, diffArguments(options, {relativePath}));
}

std::optional<QString> stagedRenameSource(const QString& relativePath, const QString& worktreePath) {
  const Output output = runGitRead(worktreePath, {QStringLiteral("diff"), QStringLiteral("--cached"),
                                                  QStringLiteral("--name-status"), QStringLiteral("-M"), QStringLiteral("-z")});
  if (output.status != 0) return std::nullopt;
  // NUL-separated: a status, then one path, or the source and the new path for R and C.
  const QList<QByteArray> fields = output.rawOut.split('\0');
  for (qsizetype at = 0; at < fields.size(); ++at) {
    const QByteArray& code = fields[at];
    if (code.isEmpty()) continue;
    if (!code.startsWith('R') && !code.startsWith('C')) {
      ++at;
      continue;
    }
    if (at + 2 >= fields.size()) break;
    if (code.startsWith('R') && NativeName::decode(fields[at + 2]) == relativePath) return NativeName::decode(fields[at + 1]);
    at += 2;
  }
  return std::nullopt;
}

QSet<QString> unmergedPaths(const QString& worktreePath) {
  const Output output = lsFilesUnmerged(worktreePath, QStringLiteral("."));
  return output.status == 0 ? GitUnmergedParser::paths(output.rawOut) : QSet<QString>{};
}

bool isUnmerged(const QString& relativePath, const QString& worktreePath) {
  const Output output = lsFilesUnmerged(worktreePath, relativePath);
  return output.status == 0 && !output.rawOut.isEmpty();
}

std::optional<ThreeWayVersions> threeWayVersions(const QString& relativePath, const QString& worktreePath) {
  if (!isUnmerged(relativePath, worktreePath)) return std::nullopt;
  const auto base = indexStageBlob(1, relativePath, worktreePath);
  const auto ours = base ? indexStageBlob(2, relativePath, worktreePath) : std::nullopt;
  const auto theirs = ours ? indexStageBlob(3, relativePath, worktreePath) : std::nullopt;
  if (!theirs) return std::nullopt;
  ThreeWayVersions versions{*base, *ours, *theirs};
  const qsizetype characters =
      Graphemes::count(versions.base) + Graphemes::count(versions.ours) + Graphemes::count(versions.theirs);
  if (characters > kDiffCharacterLimit) return std::nullopt;
  return versions;
}

}  // namespace GitWorktrees

#include "scm/diff/diff_loads.h"

#include "scm/git_status_queries.h"
#include "scm/unified_diff_parser.h"
#include "worktrees/git_read.h"

namespace DiffLoads {

namespace {

// A read like every other (no program of the repository runs), its output bounded.
GitWorktrees::Output runBoundedDiff(const QString& worktreePath, const QStringList& arguments) {
  GitWorktrees::GitRead read = GitWorktrees::readCommand(worktreePath, arguments);
  read.options.maxOutputBytes = kOutputByteLimit;
  return GitWorktrees::runRead(read);
}

// git's output cut or over the character limit: too large; a failure with nothing parsed: its
// error; else the parsed content.
template <typename Content, typename Parse>
Load<Content> loadFrom(const GitWorktrees::Output& output, Parse parse) {
  Load<Content> load;
  if (output.outputCut) {
    load.tooLarge = true;
    return load;
  }
  std::optional<Content> parsed = parse(output.out);
  if (!parsed) {
    load.tooLarge = true;
    return load;
  }
  if (output.status != 0 && parsed->isEmpty()) load.error = output.err;
  load.content = std::move(*parsed);
  return load;
}

// "diff" of the worktree against HEAD, staged and unstaged together, every file.
QStringList combinedDiffArguments() { return GitWorktrees::diffArguments({QStringLiteral("HEAD")}, {}); }

}  // namespace

FileDiffLoad loadFileDiff(const QString& relativePath, bool staged, const QString& worktreePath) {
  if (!staged)
    return {loadFrom<QList<DiffLine>>(runBoundedDiff(worktreePath, GitWorktrees::diffArguments({}, {relativePath})),
                                      &UnifiedDiffParser::parseWithinLimit),
            std::nullopt};
  const std::optional<QString> source = GitWorktrees::stagedRenameSource(relativePath, worktreePath);
  // Both paths in the pathspec: the rename detection of this diff sees the old file too.
  const QStringList paths = source ? QStringList{*source, relativePath} : QStringList{relativePath};
  const QStringList options{QStringLiteral("--cached"), QStringLiteral("-M")};
  return {loadFrom<QList<DiffLine>>(runBoundedDiff(worktreePath, GitWorktrees::diffArguments(options, paths)),
                                    &UnifiedDiffParser::parseWithinLimit),
          source};
}

CombinedDiffLoad loadCombinedDiff(const QString& worktreePath) {
  return loadFrom<QList<DiffFileSection>>(runBoundedDiff(worktreePath, combinedDiffArguments()),
                                          &UnifiedDiffParser::splitIntoFilesWithinLimit);
}

ThreeWayLoad loadThreeWay(const QString& relativePath, const QString& worktreePath) {
  ThreeWayLoad load;
  const auto versions = GitWorktrees::threeWayVersions(relativePath, worktreePath);
  if (!versions) {
    // Still unmerged: the size was the cause.
    if (GitWorktrees::isUnmerged(relativePath, worktreePath)) load.tooLarge = true;
    else load.unavailable = true;
    return load;
  }
  auto columns = ThreeWayDiffHighlighter::highlight(ThreeWayDiffHighlighter::lines(versions->base),
                                                    ThreeWayDiffHighlighter::lines(versions->ours),
                                                    ThreeWayDiffHighlighter::lines(versions->theirs));
  if (!columns) load.tooLarge = true;
  else load.columns = std::move(*columns);
  return load;
}

}  // namespace DiffLoads

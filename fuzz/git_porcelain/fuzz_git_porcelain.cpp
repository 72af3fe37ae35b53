// Feeds arbitrary bytes to the parsers of git's and du's answers and checks their promises.
// Paths in the text are resolved against the file system, so the fuzzer runs in a folder
// of its own without symbolic links in it.
#include <QByteArray>
#include <QString>

#include <cstdint>
#include <cstdlib>

#include "worktrees/git_porcelain.h"

namespace {

void check(bool condition) {
  if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, size_t size) {
  const QString text = QString::fromUtf8(reinterpret_cast<const char*>(data), static_cast<qsizetype>(size));

  const QList<GitWorktree> list = GitWorktrees::parseWorktreeList(text);
  for (qsizetype i = 0; i < list.size(); ++i) check(list[i].isMain == (i == 0));
  check(list.size() <= text.count(QStringLiteral("worktree ")));

  if (const auto pair = GitWorktrees::parseAheadBehind(text)) check(pair->first >= 0 && pair->second >= 0);
  if (const auto bytes = GitWorktrees::parseDiskUsage(text)) check(*bytes >= 0 && *bytes % 1024 == 0);

  for (const QString& folder : {QString(), QStringLiteral("/nonexistent-fuzz/wt")}) {
    if (const auto root = GitWorktrees::mainRootFromGitFileContents(text, folder)) {
      check(!root->isEmpty());
      check(!root->endsWith(QLatin1Char('/')) || *root == QLatin1String("/"));
    }
  }
  GitWorktrees::nonEmptyLines(text);
  return 0;
}

#include "worktrees/git_porcelain.h"

#include <QRegularExpression>

#include <limits>

#include "kit/paths.h"

namespace GitWorktrees {
namespace {

// One record of the porcelain list while its lines are read.
struct PendingWorktree {
  std::optional<QString> path;
  std::optional<QString> branch;
  QString head;
  std::optional<QString> locked;
  std::optional<QString> prunable;
};

// A line that is `word` alone gives an empty value; `word` and a space gives the rest.
std::optional<QString> porcelainAttribute(const QString& line, QLatin1StringView word) {
  if (line == word) return QString();
  if (line.size() > word.size() && line.startsWith(word) && line.at(word.size()) == QLatin1Char(' '))
    return line.mid(word.size() + 1);
  return std::nullopt;
}

std::optional<std::int64_t> unsignedDecimal(const QString& piece) {
  if (piece.isEmpty()) return std::nullopt;
  for (QChar c : piece)
    if (c < QLatin1Char('0') || c > QLatin1Char('9')) return std::nullopt;
  bool ok = false;
  const qlonglong value = piece.toLongLong(&ok);
  if (!ok) return std::nullopt;
  return value;
}

// The pattern is never destroyed: the git pool parses with it, and a task still running at exit
// would otherwise use it after the exit has destroyed it.
QStringList horizontalPieces(const QString& text) {
  static const QRegularExpression* separators = new QRegularExpression(QStringLiteral("[ \\t]+"));
  return text.split(*separators, Qt::SkipEmptyParts);
}

}  // namespace

QList<GitWorktree> parseWorktreeList(const QString& text) {
  QList<GitWorktree> list;
  PendingWorktree pending;
  const auto flush = [&] {
    if (pending.path) {
      GitWorktree tree;
      tree.path = Paths::canonical(*pending.path);
      tree.branch = pending.branch;
      tree.head = pending.head;
      tree.isMain = list.isEmpty();
      tree.locked = pending.locked;
      tree.prunable = pending.prunable;
      list.append(tree);
    }
    pending = PendingWorktree{};
  };
  const QStringList lines = text.split(QLatin1Char('\n'));
  for (const QString& line : lines) {
    if (line.isEmpty()) {
      flush();
    } else if (line.startsWith(QLatin1String("worktree "))) {
      flush();
      pending.path = line.mid(9);
    } else if (line.startsWith(QLatin1String("HEAD "))) {
      pending.head = line.mid(5);
    } else if (line.startsWith(QLatin1String("branch "))) {
      QString branch = line.mid(7);
      if (branch.startsWith(QLatin1String("refs/heads/"))) branch = branch.mid(11);
      pending.branch = branch;
    } else if (line == QLatin1String("detached")) {
      pending.branch.reset();
    } else if (line == QLatin1String("bare")) {
      pending.path.reset();
    } else if (auto locked = porcelainAttribute(line, QLatin1StringView("locked"))) {
      pending.locked = locked;
    } else if (auto prunable = porcelainAttribute(line, QLatin1StringView("prunable"))) {
      pending.prunable = prunable;
    }
  }
  flush();
  return list;
}

std::optional<std::pair<int, int>> parseAheadBehind(const QString& text) {
  const QStringList pieces = horizontalPieces(text.trimmed());
  if (pieces.size() != 2) return std::nullopt;
  const auto first = unsignedDecimal(pieces[0]);
  const auto second = unsignedDecimal(pieces[1]);
  constexpr auto kMax = std::numeric_limits<int>::max();
  if (!first || !second || *first > kMax || *second > kMax) return std::nullopt;
  return std::pair<int, int>(static_cast<int>(*first), static_cast<int>(*second));
}

std::optional<QString> mainRootFromGitFileContents(const QString& text, const QString& worktreeFolder) {
  const qsizetype tag = text.indexOf(QLatin1String("gitdir:"));
  if (tag < 0) return std::nullopt;
  QString value = text.mid(tag + 7).trimmed();
  if (value.contains(QChar(0))) return std::nullopt;  // no file system path holds a NUL
  if (!value.startsWith(QLatin1Char('/')) && !worktreeFolder.isEmpty())
    value = worktreeFolder + QLatin1Char('/') + value;
  const qsizetype marker = value.indexOf(QLatin1String("/.git/worktrees/"));
  if (marker <= 0) return std::nullopt;
  return Paths::canonical(value.left(marker));
}

std::optional<std::int64_t> parseDiskUsage(const QString& text) {
  const QStringList pieces = horizontalPieces(text);
  if (pieces.isEmpty()) return std::nullopt;
  const auto kib = unsignedDecimal(pieces.first());
  if (!kib || *kib > std::numeric_limits<std::int64_t>::max() / 1024) return std::nullopt;
  return *kib * 1024;
}

QStringList nonEmptyLines(const QString& text) { return text.split(QLatin1Char('\n'), Qt::SkipEmptyParts); }

}  // namespace GitWorktrees

// The fixture tree of the usage tests: a main transcript and its sub-agent file, MCP block lines,
// a fork repeating three lines, a partial last line, an unknown model and a limit error, with the
// projects in a real git repository ($HOME/w/shop), its linked worktree and a sub-folder.
#pragma once

#include <QByteArray>
#include <QDateTime>
#include <QString>

namespace usagetree {

struct Tree {
  QString main;      // .../s1.jsonl
  QString subagent;  // .../s1/subagents/agent-1.jsonl
  QString fork;      // .../s2.jsonl
  QByteArray partial;  // the main file's last line, written without its newline
  QDateTime base;      // the first turn's time
  QString shop, worktree, subfolder;
};

inline constexpr qint64 kTurns = 5;
inline constexpr qint64 kTokens = 18310;

// Writes the tree under the test's HOME (git runs for the repository and its worktree).
Tree write();

}  // namespace usagetree

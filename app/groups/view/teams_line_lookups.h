// The two slow facts a Teams sidebar reload asks of each line: whether a session's transcript
// exists (so it can be resumed), and whether a folder is a linked worktree. Each is asked once and
// kept until `forget`, which the list calls when the cards, the live sessions or the repository
// identities change.
//
// Main thread only.
#pragma once

#include <QHash>
#include <QString>

class TeamsLineLookups {
 public:
  bool canResume(const QString& sessionId);
  bool isWorktree(const QString& folder);
  void forget();

 private:
  QHash<QString, bool> resumable_;
  QHash<QString, bool> worktrees_;
};

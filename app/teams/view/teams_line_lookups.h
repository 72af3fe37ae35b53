// What a Teams sidebar reload asks of each line and need not work out again every time: whether a
// session's transcript exists (so it can be resumed), whether a folder is a linked worktree, and
// a card line's key. Each is found once and kept until `forget`, which the list calls when the
// cards, the live sessions or the repository identities change.
//
// Main thread only.
#pragma once

#include <QHash>
#include <QString>
#include <QUuid>

class TeamsLineLookups {
 public:
  bool canResume(const QString& sessionId);
  bool isWorktree(const QString& folder);
  QString cardKey(const QUuid& cardId);
  void forget();

 private:
  QHash<QString, bool> resumable_;
  QHash<QString, bool> worktrees_;
  QHash<QUuid, QString> cardKeys_;
};

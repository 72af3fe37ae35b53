// Forks: a new agent card resuming another card's live session as a branch of its conversation,
// in the origin's folder or in a new git worktree, which the forked agent is told about once.
//
// Main thread only. A fork in a worktree opens when git is done, unless the store has quit; the
// outcome is told by toast.
#pragma once

#include <QHash>
#include <QObject>
#include <QString>
#include <QUuid>

#include "live/live_session.h"

class CardBirths;
class CardRegistry;
class CockpitSession;
class LiveMatching;

class CardForks : public QObject {
  Q_OBJECT
 public:
  struct WorktreeNotice {
    QString branch;
    QString from;
  };

  CardForks(CardRegistry& registry, LiveMatching& live, CardBirths& births, QObject* parent = nullptr);

  // The fork beside the origin, resuming its live session as a new one, shown with the keyboard
  // (CardBirths::showStarted); none without a live session.
  CockpitSession* fork(CockpitSession& origin);
  // The same in a new worktree on `branch` from `base`; the outcome is told by toast.
  void forkIntoWorktree(CockpitSession& origin, const QString& branch, const QString& base, const QString& mainRoot);
  // What a fork in a worktree is told once its agent runs.
  static QString worktreeNoticeText(const QString& cwd, const QString& branch, const QString& from);
  // The card `id`, once paired, is told it now runs in a worktree.
  void noteWorktreeFork(const QUuid& id, const WorktreeNotice& notice);
  // Sends each waiting notice whose card is paired on this tick.
  void announceWorktreeForks(const QHash<QUuid, LiveSession>& resolved);

 private:
  friend struct CockpitStoreProbe;

  CardRegistry& cards_;
  LiveMatching& live_;
  CardBirths& births_;
  QHash<QUuid, WorktreeNotice> worktreeNotice_;
};

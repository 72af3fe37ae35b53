// Tells live agent sessions, in one background message, when their work group or its members
// change, once the change has held for 7 seconds; the message names which members run then and
// which do not, so a member woken beside a sleeping one is not told it is alone. A member that only
// starts or stops (wakes, sleeps, ends) changes nothing to tell: each message costs the agent a
// turn. What each session was last told is kept in ~/.ambrel/group-announced.json, also while it
// does not run, as long as its group exists, so a relaunch that wakes the members one by one tells
// nobody again. Main thread only.
#pragma once

#include <QDateTime>
#include <QHash>
#include <QList>
#include <QMap>
#include <QString>
#include <QStringList>
#include <functional>
#include <optional>

#include "groups/work_group.h"
#include "live/live_session.h"

class WorkGroupStore;

class GroupAnnouncer {
 public:
  struct Known {
    std::optional<QString> groupId;
    QString groupName;
    QStringList peers;    // sorted display names of the other live members
    QStringList resting{};  // sorted names of the other members, not running now (asleep, ended)
    bool operator==(const Known&) const = default;
    // The other members, running or not, sorted.
    QStringList members() const;
    // The same group, under the same name, with the same members: nothing to tell.
    bool sameSituation(const Known& other) const;
  };
  struct Pending {
    Known estado;
    QDateTime desde;
  };

  static constexpr qint64 kSettleMs = 7000;

  // `store` gives the event logs and the untouched-template test.
  GroupAnnouncer(WorkGroupStore& store, QString file);
  static QString defaultFile();

  void sync(const QList<WorkGroup>& groups, const QList<LiveSession>& live, const QDateTime& now);

  const QMap<QString, Known>& known() const { return known_; }
  const QMap<QString, Pending>& pendentes() const { return pendentes_; }

  // What a session is told on its change from `antes` to `para`; none when nothing is to be told.
  static std::optional<QString> mensagem(const Known& para, const std::optional<Known>& antes, bool espacoVazio);

  // Each message as sent (tools print them); the send's outcome aside.
  std::function<void(const LiveSession&, const QString&)> onMessage;
  // After each write of the memory file.
  std::function<void()> onSaved;

 private:
  void load();
  void save();
  void commit(const LiveSession& session, const Known& current, const QList<WorkGroup>& groups);

  WorkGroupStore& store_;
  QString file_;
  QMap<QString, Known> known_;
  QMap<QString, Pending> pendentes_;
  QHash<QString, bool> pristineThisSync_;  // group id -> untouched before this sync's events
};

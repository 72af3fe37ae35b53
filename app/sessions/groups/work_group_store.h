// The work groups. This first form holds no groups of its own: `groups` is what `setGroups` gave
// it (tests and tools), empty in the app, until the groups' own store reads ~/.ambrel/groups.
// The naming and colour rules are whole. Main thread only.
#pragma once

#include <QList>
#include <QObject>
#include <QSet>
#include <QString>

#include "sessions/groups/work_group.h"

class WorkGroupStore : public QObject {
  Q_OBJECT
 public:
  static WorkGroupStore& shared();

  const QList<WorkGroup>& groups() const { return groups_; }
  void setGroups(const QList<WorkGroup>& groups);

  // `name` without diacritics, lower-cased, runs of anything but a-z and 0-9 made "-", trimmed of
  // "-" and cut to 40 characters ("grupo" when nothing is left); then "-2" … "-99" until free, and
  // past that a random 4-character tail.
  static QString slug(const QString& name, const QSet<QString>& taken);
  // The first palette swatch not taken; the first swatch when all are.
  static QString nextColor(const QSet<QString>& taken);

 Q_SIGNALS:
  void changed();

 private:
  using QObject::QObject;
  QList<WorkGroup> groups_;
};

// What one chip of the outside-sessions bar shows for an agent session started elsewhere: its
// name, the application that hosts it or its folder, its state colour, its conflicts and work
// group, the help text, and which of reveal, copy and fork it offers. Main thread only.
#pragma once

#include <QColor>
#include <QList>
#include <QString>
#include <optional>

#include "groups/work_group.h"
#include "live/live_session.h"
#include "live/session_host.h"

class ConflictState;
class WorkGroupStore;

struct ExternalSessionChip {
  LiveSession live;
  QString displayName;
  QString secondLine;  // the host's name, else the folder's name
  std::optional<SessionHost> host;
  int conflicts = 0;
  std::optional<WorkGroup> group;
  std::optional<QColor> groupColor;
  bool canFork = false;
  bool operator==(const ExternalSessionChip&) const = default;

  // The reveal button shows only with a host, the copy button only for an addressable, named session.
  bool canReveal() const { return host.has_value(); }
  bool canCopy() const { return live.isAddressable() && live.name.has_value(); }
  QColor dotColor() const { return groupColor.value_or(stateColor(live)); }
  QString help() const { return helpText(live, conflicts, host); }

  // `host` is what SessionHostFinder found for the session's process.
  static ExternalSessionChip make(const LiveSession& live, const std::optional<SessionHost>& host,
                                  const WorkGroupStore& groups, const ConflictState& conflicts);
  // The chips of `outside`, in order, with their hosts found in one pass over /proc.
  static QList<ExternalSessionChip> makeAll(const QList<LiveSession>& outside,
                                            const WorkGroupStore& groups, const ConflictState& conflicts);
  // The session's name when it has one, else its folder's last component.
  static QString nameOf(const LiveSession& live);
  // Waiting for the user or blocked: cancel; working: allow; else a faint tertiary.
  static QColor stateColor(const LiveSession& live);
  // The folder, the host, the detail, the conflicts and the no-terminal note, one per line.
  static QString helpText(const LiveSession& live, int conflicts, const std::optional<SessionHost>& host);
};

// One record of the activity log: one compact JSON object per line of a month file. The short
// keys, raw words and presence rules here are shared by every writer and reader of the log (the
// recorder, the report, the phone), so they do not change.
//
// Dates are seconds since 1970-01-01 00:00:00 UTC, with fraction. The kind and the phase are kept
// as the texts read; `kind()` and `phase()` derive the typed values, none for an unknown text.
#pragma once

#include <QString>
#include <QTypeInfo>
#include <optional>

#include "report/activity_phase.h"
#include "report/activity_source.h"
#include "kit/raw_value_table.h"

struct ActivityEvent {
  enum class Kind : quint8 { phase, end, heartbeat, gap, cockpit, decision, seen };
  enum class GapReason : quint8 { sleep, appIdle, clockJump };
  enum class CockpitState : quint8 { open, focus, closed };

  static constexpr RawValueTable<Kind, 7> kKinds{{{
      {Kind::phase, "p"},
      {Kind::end, "end"},
      {Kind::heartbeat, "hb"},
      {Kind::gap, "gap"},
      {Kind::cockpit, "ck"},
      {Kind::decision, "dec"},
      {Kind::seen, "seen"},
  }}};
  static constexpr RawValueTable<GapReason, 3> kGapReasons{{{
      {GapReason::sleep, "sleep"},
      {GapReason::appIdle, "appIdle"},
      {GapReason::clockJump, "clockJump"},
  }}};
  static constexpr RawValueTable<CockpitState, 3> kCockpitStates{{{
      {CockpitState::open, "open"},
      {CockpitState::focus, "focus"},
      {CockpitState::closed, "closed"},
  }}};

  // Fields in record order; the JSON key of each is in the comment.
  qint64 version = 1;                        // v
  QString rawKind;                           // k
  std::optional<double> at;                  // at: every kind but "gap"
  std::optional<QString> sessionId;          // sid
  std::optional<qint32> pid;                 // pid
  std::optional<QString> cwd;                // cwd
  std::optional<QString> name;               // name
  std::optional<QString> rawPhase;           // ph
  std::optional<ActivitySource> source;      // src
  std::optional<double> from;                // from: "gap"
  std::optional<double> to;                  // to: "gap"
  std::optional<GapReason> why;              // why
  std::optional<CockpitState> cockpitState;  // st
  std::optional<bool> decisionOpen;          // open
  std::optional<QString> tool;               // tool: an opening "dec"

  std::optional<Kind> kind() const { return kKinds.find(QStringView(rawKind)); }
  std::optional<ActivityPhase> phase() const {
    return rawPhase ? ActivityPhases::kRaw.find(QStringView(*rawPhase)) : std::nullopt;
  }
  // The moment that places the record in a month: `at`, else `from`.
  std::optional<double> moment() const { return at ? at : from; }

  // The records the system builds.
  static ActivityEvent cockpit(CockpitState state, double at);
  // A session of the cockpit entered a phase; it carries the session's name when it has one, so
  // that a report names the session after its card is gone.
  static ActivityEvent phaseChange(double at, const QString& sessionId, qint32 pid, const QString& cwd,
                                   ActivityPhase phase, ActivitySource source,
                                   const std::optional<QString>& name = std::nullopt);
  static ActivityEvent ended(double at, const QString& sessionId);
  static ActivityEvent heartbeat(double at);
  static ActivityEvent gap(double from, double to, GapReason why);
  static ActivityEvent decisionOpened(double at, const QString& sessionId, const QString& tool);
  static ActivityEvent decisionClosed(double at, const QString& sessionId);
  // The first sighting of an outside session in a run carries its process, folder and name.
  static ActivityEvent seenFull(double at, const QString& sessionId, qint32 pid, const QString& cwd,
                                const std::optional<QString>& name);
  static ActivityEvent seen(double at, const QString& sessionId);

  bool operator==(const ActivityEvent&) const = default;
};

// Its members may be moved in memory as bytes, so a list of records grows without moving each.
Q_DECLARE_TYPEINFO(ActivityEvent, Q_RELOCATABLE_TYPE);

// One open request of the coding agent: a permission request for a tool call, or a set of
// questions. A plain value; the hook server builds it, the app state keeps the open ones, and
// the phone API writes and reads its JSON form.
#pragma once

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>
#include <QUuid>
#include <optional>

#include "decisions/decision_question.h"

struct PendingDecision {
  enum class Kind { permission, question };

  QUuid id;                                       // fresh per request; files its connection
  Kind kind = Kind::permission;
  QString sessionId;                              // empty when the hook input has none
  std::optional<QString> sessionTitle;            // from the transcript
  QString cwd;
  QString toolName = QStringLiteral("?");
  QString summary;                                // what is asked, usually one line
  std::optional<QString> detail;                  // a second line, permissions only
  std::optional<QString> standingPermissionRule;  // handed to the agent on allow-always
  // Every rule handed over, the first as above; empty: that one alone (not part of the JSON form).
  QStringList standingPermissionRules;
  QList<DecisionQuestion> questions;              // empty for permissions
  QJsonObject toolInput;                          // the tool's arguments (not part of the JSON form)
  std::optional<qint64> contextWindow;            // the hook input's window (not in the JSON form)
  QDateTime receivedAt;

  bool operator==(const PendingDecision&) const = default;

  // The trimmed title when it holds any text; else "#" and the first eight characters of the
  // session id; else nothing.
  std::optional<QString> sessionLabel() const;

  static QString kindRawValue(Kind kind);                            // "permission", "question"
  static std::optional<Kind> kindFromRawValue(const QString& text);  // exact match only

  // Keys are the field names; the three optional fields are left out when absent. receivedAt
  // is written as ISO-8601 in UTC with milliseconds.
  QJsonObject toJson() const;
  // Fails as a whole on a missing required key, a wrong type or an unknown kind; unknown keys
  // are ignored.
  static std::optional<PendingDecision> fromJson(const QJsonValue& value);
};

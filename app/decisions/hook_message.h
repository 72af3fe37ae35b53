// One line received on the hook socket, decoded: a control message, the agent's Stop event, or
// a request that becomes a PendingDecision. Pure: reads no files (the session title is looked
// up by the server afterwards, from `transcriptPath`).
#pragma once

#include <QByteArray>
#include <QString>
#include <optional>

#include "decisions/decision.h"
#include "decisions/pending_decision.h"
#include "decisions/stop_info.h"

struct HookMessage {
  enum class Type { control, stop, request };

  Type type = Type::request;

  // control: the "control" text, and the "decision" when it is one of the five raw values
  QString controlAction;
  std::optional<Decision> controlDecision;

  // stop
  StopInfo stop;

  // request: everything but the session title
  PendingDecision decision;
  QString eventName;  // "hook_event_name", empty when absent
  std::optional<QString> transcriptPath;

  // The line without its line feed. Nothing for an empty line, bytes that are not UTF-8, text
  // that is not JSON, or JSON that is not an object.
  static std::optional<HookMessage> parse(const QByteArray& line);
  // The request built from the agent's hook input object (a fresh id, received now).
  static PendingDecision decisionFromHookInput(const QJsonObject& input);
};

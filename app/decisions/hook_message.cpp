#include "decisions/hook_message.h"

#include <cmath>

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "decisions/permission_rule_builder.h"
#include "decisions/tool_summary.h"
#include "kit/text/utf8.h"

namespace {

// An array whose every element is an object; anything else counts as missing.
std::optional<QJsonArray> arrayOfObjects(const QJsonValue& value) {
  if (!value.isArray()) return std::nullopt;
  QJsonArray array = value.toArray();
  for (const QJsonValue& element : array)
    if (!element.isObject()) return std::nullopt;
  return array;
}

QString stringOr(const QJsonObject& object, const QString& key, const QString& fallback = {}) {
  const QJsonValue value = object.value(key);
  return value.isString() ? value.toString() : fallback;
}

DecisionQuestion questionFrom(int index, const QJsonObject& object) {
  DecisionQuestion question;
  question.id = index;
  question.header = stringOr(object, QStringLiteral("header"));
  question.prompt = stringOr(object, QStringLiteral("question"));
  question.multiSelect = object.value(QStringLiteral("multiSelect")).toBool(false);
  if (const auto options = arrayOfObjects(object.value(QStringLiteral("options")))) {
    int position = 0;
    for (const QJsonValue& element : *options) {
      const QJsonObject option = element.toObject();
      question.options.append({position, stringOr(option, QStringLiteral("label"), QString::number(position + 1)),
                               stringOr(option, QStringLiteral("description"))});
      ++position;
    }
  }
  return question;
}

QList<DecisionQuestion> questionsFrom(const std::optional<QJsonObject>& toolInput) {
  QList<DecisionQuestion> questions;
  if (!toolInput) return questions;
  const auto array = arrayOfObjects(toolInput->value(QStringLiteral("questions")));
  if (!array) return questions;
  int index = 0;
  for (const QJsonValue& element : *array) questions.append(questionFrom(index++, element.toObject()));
  return questions;
}

void fillQuestionSummary(PendingDecision& decision) {
  decision.kind = PendingDecision::Kind::question;
  decision.summary = decision.questions.first().prompt;
  if (decision.questions.size() >= 2)
    decision.summary += QStringLiteral(" (+%1)").arg(decision.questions.size() - 1);
}

void fillPermissionSummary(PendingDecision& decision, const std::optional<QJsonObject>& toolInput) {
  decision.kind = PendingDecision::Kind::permission;
  decision.summary = ToolSummary::friendly(decision.toolName, toolInput);
  if (!toolInput) return;
  const QString description = stringOr(*toolInput, QStringLiteral("description")).trimmed();
  if (!description.isEmpty() && description != decision.summary) decision.detail = description;
}

}  // namespace

PendingDecision HookMessage::decisionFromHookInput(const QJsonObject& input) {
  PendingDecision decision;
  decision.id = QUuid::createUuid();
  const QJsonValue toolInputValue = input.value(QStringLiteral("tool_input"));
  const std::optional<QJsonObject> toolInput =
      toolInputValue.isObject() ? std::optional(toolInputValue.toObject()) : std::nullopt;
  decision.toolName = stringOr(input, QStringLiteral("tool_name"), QStringLiteral("?"));
  decision.questions = questionsFrom(toolInput);
  if (!decision.questions.isEmpty())
    fillQuestionSummary(decision);
  else
    fillPermissionSummary(decision, toolInput);
  decision.sessionId = stringOr(input, QStringLiteral("session_id"));
  decision.cwd = stringOr(input, QStringLiteral("cwd"));
  const QString toolName = stringOr(input, QStringLiteral("tool_name"));
  QStringList rules = PermissionRuleBuilder::rulesFromSuggestions(
      arrayOfObjects(input.value(QStringLiteral("permission_suggestions"))));
  if (!rules.isEmpty()) {
    for (const QString& edit : PermissionRuleBuilder::writeRulesOf(toolName, toolInput, decision.cwd))
      if (!rules.contains(edit)) rules.append(edit);
  } else {
    // The tool as the agent named it: a request without one gets no rule (not one for "?").
    rules = PermissionRuleBuilder::heuristicRules(toolName, toolInput, decision.cwd);
  }
  if (!rules.isEmpty()) decision.standingPermissionRule = rules.first();
  if (rules.size() > 1) decision.standingPermissionRules = rules;
  decision.toolInput = toolInput.value_or(QJsonObject());
  // The agent reports its own context window: what the card's context bar falls back to for a
  // model the price table does not know.
  const QJsonValue window =
      input.value(QStringLiteral("context_window")).toObject().value(QStringLiteral("context_window_size"));
  if (window.isDouble() && window.toDouble() >= 1 && window.toDouble() <= 1e12 &&
      window.toDouble() == std::floor(window.toDouble()))
    decision.contextWindow = qint64(window.toDouble());
  decision.receivedAt = QDateTime::currentDateTimeUtc();
  return decision;
}

std::optional<HookMessage> HookMessage::parse(const QByteArray& line) {
  if (line.isEmpty() || !Utf8::isValid(line)) return std::nullopt;
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(line, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject object = document.object();

  HookMessage message;
  const QJsonValue control = object.value(QStringLiteral("control"));
  if (control.isString()) {
    message.type = Type::control;
    message.controlAction = control.toString();
    const QJsonValue decision = object.value(QStringLiteral("decision"));
    if (decision.isString()) message.controlDecision = Decisions::fromRawValue(decision.toString());
    return message;
  }
  if (object.value(QStringLiteral("hook_event_name")).toString() == QLatin1String("Stop")) {
    message.type = Type::stop;
    message.stop = StopInfo::fromHookInput(object);
    return message;
  }
  message.type = Type::request;
  message.eventName = stringOr(object, QStringLiteral("hook_event_name"));
  message.decision = decisionFromHookInput(object);
  const QJsonValue transcript = object.value(QStringLiteral("transcript_path"));
  if (transcript.isString()) message.transcriptPath = transcript.toString();
  return message;
}

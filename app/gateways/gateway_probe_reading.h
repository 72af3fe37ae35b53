// The message probe's request body and what its answer means: the pure half of GatewayProbe.
#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QString>

namespace GatewayProbe {

class MessageResult {
 public:
  enum class Kind { status, unreachable, toolUsed, noTools, inconclusive, rejected, noRoute, notAMessage };

  static MessageResult status(int code) { return MessageResult(Kind::status, code, {}); }
  static MessageResult unreachable(QString reason) { return MessageResult(Kind::unreachable, 0, std::move(reason)); }
  static MessageResult of(Kind kind) { return MessageResult(kind, 0, {}); }

  Kind kind() const { return kind_; }
  int code() const { return code_; }               // status
  const QString& reason() const { return reason_; }  // unreachable
  bool operator==(const MessageResult&) const = default;
  // "toolUsed", "status(429)", "unreachable(url)".
  QString describe() const;

 private:
  MessageResult(Kind kind, int code, QString reason) : kind_(kind), code_(code), reason_(std::move(reason)) {}
  Kind kind_;
  int code_;
  QString reason_;
};

// {"model", "max_tokens": 128, "tools": [get_time], "messages": [one user turn]}.
QJsonObject messageBody(const QString& model);
// What a message-probe answer means.
MessageResult reading(int status, const QByteArray& body);

}  // namespace GatewayProbe

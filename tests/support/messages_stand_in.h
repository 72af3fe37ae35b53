// A stand-in of the agent vendor's Messages API on 127.0.0.1, for the real agent CLI.
//
// Every POST to /v1/messages is answered as a stream of server-sent events and kept in a log. A
// turn request (one that offers tools) whose last message carries no tool result is answered with
// the scripted tool call; one that carries a tool result is answered with a closing text. Side
// requests (no tools: titles and the like) get a plain text that is no title. Without a scripted
// tool call a turn is answered with the closing text at once. Every answer names the scripted
// model and usage.
#pragma once

#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

#include "support/loopback_http_server.h"

class MessagesStandIn : public QObject {
  Q_OBJECT
 public:
  struct ToolCall {
    QString name;
    QJsonObject input;
  };

  // The model and usage every answer reports; speed "" leaves "speed" out.
  struct Usage {
    QString model = QStringLiteral("claude-sonnet-4-5");
    qint64 input = 12;
    qint64 output = 6;
    qint64 cacheRead = 0;
    qint64 cacheWrite5m = 0;
    qint64 cacheWrite1h = 0;
    QString speed;
  };

  explicit MessagesStandIn(ToolCall call, QObject* parent = nullptr);

  QString baseUrl() const { return server_.baseUrl(); }
  void setToolCall(ToolCall call) { call_ = std::move(call); }
  // How long the closing text (the answer after a tool result) waits: the turn's end, and its
  // Stop event, come that much later.
  void setClosingDelayMs(int delay) { closingDelayMs_ = delay; }
  void setUsage(Usage usage) { usage_ = std::move(usage); }

  // Every request body received, oldest first (bodies that are not JSON objects are kept empty).
  const QList<QJsonObject>& requests() const { return requests_; }
  // The requests that offered tools: the turns of the conversation.
  QList<QJsonObject> turnRequests() const;
  // The tool_result blocks the agent sent back, each once, oldest first.
  QList<QJsonObject> toolResults() const;
  // The path of every request (with its query), to tell that nothing but the Messages API was asked.
  QList<QByteArray> paths() const;

  static constexpr const char* closingText = "Done with the tool.";

  // One streamed answer: a message made of text and tool_use blocks.
  static QByteArray streamedMessage(const QJsonArray& blocks, const QString& stopReason, const Usage& usage);

 private:
  LoopbackHttpServer::Response answer(const LoopbackHttpServer::Request& request);

  LoopbackHttpServer server_;
  ToolCall call_;
  QList<QJsonObject> requests_;
  int toolCalls_ = 0;
  int closingDelayMs_ = 0;
  Usage usage_;
};

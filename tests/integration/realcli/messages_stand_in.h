// A stand-in of the agent vendor's Messages API on 127.0.0.1, for the real agent CLI.
//
// Every POST to /v1/messages is answered as a stream of server-sent events and kept in a log. A
// turn request (one that offers tools) whose last message carries no tool result is answered with
// the scripted tool call; one that carries a tool result is answered with a closing text. Side
// requests (no tools: titles and the like) get a plain text that is no title.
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

  explicit MessagesStandIn(ToolCall call, QObject* parent = nullptr);

  QString baseUrl() const { return server_.baseUrl(); }
  void setToolCall(ToolCall call) { call_ = std::move(call); }
  // How long the closing text (the answer after a tool result) waits: the turn's end, and its
  // Stop event, come that much later.
  void setClosingDelayMs(int delay) { closingDelayMs_ = delay; }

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
  static QByteArray streamedMessage(const QJsonArray& blocks, const QString& stopReason);

 private:
  LoopbackHttpServer::Response answer(const LoopbackHttpServer::Request& request);

  LoopbackHttpServer server_;
  ToolCall call_;
  QList<QJsonObject> requests_;
  int toolCalls_ = 0;
  int closingDelayMs_ = 0;
};

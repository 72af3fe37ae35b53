// Puts one JSON line into a live agent's messaging socket: a user message (queued for the agent's
// next turn or delivered at once) or a rename of the session. One connection per line, nothing read
// back; a receipt, when asked for, comes later through DeliveryReceipts. Writes are bounded by a
// send time-out, so an agent that accepts but never reads cannot hold the caller.
#pragma once

#include <QJsonObject>
#include <QString>
#include <functional>
#include <optional>

#include "live/delivery_status.h"
#include "live/live_session.h"

class DeliveryReceipts;

class SessionMessenger {
 public:
  struct Failure {
    enum class Case { socketMissing, connectFailed, pathTooLong, notAddressable, writeFailed };
    Case kind = Case::writeFailed;
    QString path;       // socketMissing, pathTooLong
    int errorNumber = 0;  // connectFailed

    // "socketMissing(\"/run/x.sock\")", "connectFailed(111)", "notAddressable".
    QString text() const;
    bool operator==(const Failure&) const = default;
  };
  using Result = std::optional<Failure>;  // nothing: written
  using StatusCallback = std::function<void(const DeliveryStatus&)>;

  // Longest socket path in UTF-8 bytes (the address field keeps one byte for the final zero).
  static constexpr int kMaxPathBytes = 103;
  // Longest time one line may take to be written, connect included.
  static constexpr int kSendTimeoutMs = 2000;

  // A user message; `onStatus`, when given, hears exactly one status on the main thread.
  static Result send(const QString& text, const LiveSession& to, bool immediate,
                     StatusCallback onStatus = {}, DeliveryReceipts* receipts = nullptr);
  // A rename control line with the trimmed name; nothing written for an empty name.
  static Result rename(const LiveSession& session, const QString& name);

  // The line for a user message, without "from" and "msg_id".
  static QJsonObject userMessage(const QString& text, const QString& sessionId, bool immediate);

 private:
  static Result write(const QJsonObject& object, const LiveSession& to);
};

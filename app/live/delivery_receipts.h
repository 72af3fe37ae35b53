// The app's one listener for delivery receipts: a Unix-domain socket, ambrel-<pid>.sock in the
// "cc-socks" folder of the runtime folder, on which agents report the fate of a message that named
// it as its "from". Each receipt line is a JSON object {"action": "peer_message_status",
// "orig_msg_id", "status", "reason"?}. A sender registers a completion under the message id; it is
// called exactly once: with the reported status, or with `unknown` when nothing came in time.
// Main thread only.
#pragma once

#include <QByteArray>
#include <QHash>
#include <QJsonObject>
#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "live/delivery_status.h"

class QSocketNotifier;

class DeliveryReceipts : public QObject {
  Q_OBJECT
 public:
  using Completion = std::function<void(const DeliveryStatus&)>;

  static DeliveryReceipts& shared();

  explicit DeliveryReceipts(QObject* parent = nullptr);
  ~DeliveryReceipts() override;

  // Binds the socket unless already bound; false (with lastError()) when it cannot.
  bool start();
  void stop();
  // The receipt socket's path while the listener runs.
  std::optional<QString> socketPath() const { return socketPath_; }
  QString lastError() const { return lastError_; }

  // Registers `completion` under `msgId`; after receiptTimeoutMs() without a receipt it is called
  // with `unknown`.
  void expect(const QString& msgId, Completion completion);
  // Removes and returns the waiting completion (empty when none waits).
  Completion takePending(const QString& msgId);
  bool isPending(const QString& msgId) const { return pending_.contains(msgId); }

  int receiptTimeoutMs() const { return receiptTimeoutMs_; }
  void setReceiptTimeoutMs(int ms) { receiptTimeoutMs_ = ms; }

  // One receipt line: calls the completion of its message, if one waits.
  void handleLine(const QByteArray& line);
  static DeliveryStatus statusOf(const QJsonObject& receipt);

  // The folder for receipt sockets: $XDG_RUNTIME_DIR/cc-socks (created 0700), else the fallback
  // under /tmp, which is only used when it is ours.
  static std::optional<QString> receiptFolder(QString* error);
  // Creates `folder` with mode 0700, or accepts an existing one only when it is a real folder
  // (no link) owned by this user with mode 0700; otherwise nothing and `error` says why.
  static std::optional<QString> privateFolder(const QString& folder, QString* error);

 private:
  struct Connection;
  void acceptPending();
  void readFrom(int fd);
  void closeConnection(int fd);

  int listenFd_ = -1;
  QSocketNotifier* acceptNotifier_ = nullptr;
  std::optional<QString> socketPath_;
  QString lastError_;
  QHash<QString, Completion> pending_;
  std::unordered_map<int, std::unique_ptr<Connection>> connections_;
  int receiptTimeoutMs_ = 2000;
};

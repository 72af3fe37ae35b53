// One running copy of the app per user. The first copy holds an exclusive lock on
// ~/.ambrel/ambrel.lock (released by the kernel when the process ends, so a crash leaves nothing
// stale) and listens on ~/.ambrel/activate.sock. A later copy finds the lock taken, sends the
// first one an activation message ("activate" or "show") and exits without touching any socket.
#pragma once

#include <QObject>
#include <QString>

class QLocalServer;

class SingleInstance : public QObject {
  Q_OBJECT
 public:
  enum class Message { activate, show };
  Q_ENUM(Message)

  explicit SingleInstance(QObject* parent = nullptr);
  ~SingleInstance() override;

  // Takes the lock. True: this is the first copy and now listens for activations. False:
  // another copy runs; it has been sent `message` (best effort, waits at most a second).
  bool acquire(Message message);

  static QString lockPath();
  static QString activationSocketPath();

 Q_SIGNALS:
  void activationRequested(SingleInstance::Message message);

 private:
  void listen();
  void readConnection();
  static void notifyRunningCopy(Message message);

  int lockFD_ = -1;
  QLocalServer* server_ = nullptr;
};

// A session token tailer on its own thread: each call runs there in turn and its totals come back
// on the caller's thread.
#pragma once

#include <QObject>
#include <functional>
#include <memory>

#include "usage/serial_worker.h"
#include "usage/session_token_tailer.h"

class SessionTokenTailerWorker : public QObject {
  Q_OBJECT

 public:
  explicit SessionTokenTailerWorker(QObject* parent = nullptr);
  ~SessionTokenTailerWorker() override;

  void totals(const QList<SessionTokenTailer::Ref>& refs, const QDateTime& now,
              std::function<void(QHash<QString, SessionTokens>)> done);

 private:
  std::shared_ptr<SessionTokenTailer> tailer_;
  SerialWorker thread_;
};

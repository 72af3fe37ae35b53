// One background thread that runs jobs one at a time, in the order they were queued, and hands
// each result back to a receiver's thread with a queued call. A result whose receiver is gone is
// dropped. Destroying the worker waits for the running job and drops the queued ones.
#pragma once

#include <QObject>
#include <QPointer>
#include <QThread>
#include <functional>
#include <memory>

class SerialWorker : public QObject {
  Q_OBJECT

 public:
  explicit SerialWorker(const QString& name, QObject* parent = nullptr);
  ~SerialWorker() override;

  // Runs `job` on the worker thread.
  void post(std::function<void()> job);

  // Runs `job` on the worker thread, then `done` with its result on `receiver`'s thread.
  template <typename T>
  void run(std::function<T()> job, QObject* receiver, std::function<void(T)> done) {
    QPointer<QObject> target(receiver);
    post([job = std::move(job), target, done = std::move(done)]() mutable {
      auto result = std::make_shared<T>(job());
      if (!target) return;
      QMetaObject::invokeMethod(
          target.data(), [target, done = std::move(done), result]() mutable { done(std::move(*result)); },
          Qt::QueuedConnection);
    });
  }

 private:
  QThread thread_;
  QObject* context_ = nullptr;  // lives on thread_
};

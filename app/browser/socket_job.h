// Runs one blocking socket write (a message or a rename for an agent, each bounded by the
// messenger's send time-out) on Qt's global thread pool, so that a listener whose backlog is full
// or that stopped reading never holds the window. The result comes back on the main thread, to
// `receiver`, and is dropped when the receiver is gone by then. Call from the main thread.
#pragma once

#include <QCoreApplication>
#include <QObject>
#include <QPointer>
#include <QThreadPool>
#include <functional>
#include <memory>

namespace SocketJob {

template <typename T>
void run(std::function<T()> job, QObject* receiver, std::function<void(T)> done) {
  QPointer<QObject> target(receiver);
  QThreadPool::globalInstance()->start([job = std::move(job), target, done = std::move(done)]() mutable {
    auto result = std::make_shared<T>(job());
    // The application object lives on the main thread; the receiver is checked there.
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [target, done = std::move(done), result]() mutable {
          if (target) done(std::move(*result));
        },
        Qt::QueuedConnection);
  });
}

}  // namespace SocketJob

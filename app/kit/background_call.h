// One piece of work on its own thread, its result handed back on the main thread, and dropped
// when the given context is gone by then (a sheet closed meanwhile). The result is posted to the
// application object, which outlives every context, and the context is checked there.
#pragma once

#include <QCoreApplication>
#include <QPointer>
#include <QThread>
#include <atomic>
#include <functional>

namespace BackgroundCall {

// Work items still running; tests wait for it to reach 0 before the process ends.
inline std::atomic<int> running{0};

template <typename Result>
void run(QObject* context, std::function<Result()> work, std::function<void(Result)> done) {
  QPointer<QObject> guard(context);
  running.fetch_add(1);
  QThread* worker = QThread::create([guard, work = std::move(work), done = std::move(done)]() mutable {
    Result result = work();
    QMetaObject::invokeMethod(
        QCoreApplication::instance(),
        [guard, done = std::move(done), result = std::move(result)]() mutable {
          if (guard) done(std::move(result));
        },
        Qt::QueuedConnection);
    running.fetch_sub(1);
  });
  QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

}  // namespace BackgroundCall

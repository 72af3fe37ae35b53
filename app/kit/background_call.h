// One piece of work on its own thread, its result handed back on the main thread, and dropped
// when the given context is gone by then (a sheet closed meanwhile). The result is posted to the
// application object, which outlives every context, and the context is checked there. Also frees
// a large value on its own thread (`discard`).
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

// Frees `value` on its own thread: for a structure of very many small allocations (a parse of a
// large text) that the main thread replaces on a keystroke, whose freeing would otherwise take
// as long as a good part of the new parse. The value must share nothing unsynchronised with the
// main thread (Qt's implicitly shared containers and strings count their references atomically).
template <typename Value>
void discard(Value value) {
  running.fetch_add(1);
  QThread* worker = QThread::create([value = std::move(value)]() mutable {
    // Moved into a local so that it dies here, not with the lambda on the thread that deletes it.
    { Value gone = std::move(value); }
    running.fetch_sub(1);
  });
  QObject::connect(worker, &QThread::finished, worker, &QObject::deleteLater);
  worker->start();
}

}  // namespace BackgroundCall

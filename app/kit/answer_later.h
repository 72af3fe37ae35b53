// Hands an asynchronous call's answer to its caller on a later turn of the main event loop, so that
// an answer known at once (a refusal, an empty request) arrives the same way as one that took time.
#pragma once

#include <QCoreApplication>
#include <QTimer>
#include <utility>

template <typename Done, typename Value>
void answerLater(Done done, Value value) {
  QTimer::singleShot(0, QCoreApplication::instance(),
                     [done = std::move(done), value = std::move(value)]() mutable { done(std::move(value)); });
}

// Records the toasts the shared toaster presents, and waits for one by hurrying those before it.
#pragma once

#include <QStringList>

#include "kit/toaster.h"
#include "support/test_env.h"

class ToastWatch {
 public:
  ToastWatch() {
    seen_ = QObject::connect(&Toaster::shared(), &Toaster::presented, [this](const QString& m) {
      messages_ << m;
      hurrying_ = false;
    });
  }
  ~ToastWatch() { QObject::disconnect(seen_); }
  ToastWatch(const ToastWatch&) = delete;
  ToastWatch& operator=(const ToastWatch&) = delete;

  const QStringList& messages() const { return messages_; }

  // Lets every toast go, an earlier test's included, and forgets them.
  bool drain() {
    const bool done = testenv::waitUntil([this] {
      hurry();
      return !Toaster::shared().showing();
    }, std::chrono::seconds(30));
    messages_.clear();
    return done;
  }

  bool waitFor(const QString& message) {
    return testenv::waitUntil([&] {
      if (messages_.contains(message)) return true;
      hurry();
      return false;
    }, std::chrono::seconds(15));
  }

 private:
  // Sends the toast showing on its way, once: hurrying it again would restart its slide-out.
  void hurry() {
    if (!Toaster::shared().showing() || hurrying_) return;
    hurrying_ = true;
    Toaster::shared().dismissCurrent();
  }

  QMetaObject::Connection seen_;
  QStringList messages_;
  bool hurrying_ = false;
};

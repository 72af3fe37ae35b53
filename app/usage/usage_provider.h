// One source of usage readings. A fetch never fails: every outcome is the status of the reading
// handed to `done`, once, on `context`'s thread (the main thread), and not at all once `context`
// is gone. Network replies are parented to `context`.
#pragma once

#include <QObject>
#include <chrono>
#include <functional>

#include "usage/provider_usage.h"

class UsageProvider {
 public:
  using Done = std::function<void(ProviderUsage)>;

  // The whole-request deadline and the body cap of every provider request.
  struct Limits {
    std::chrono::milliseconds deadline{12000};
    qint64 maxBody = 1024 * 1024;
  };

  virtual ~UsageProvider() = default;
  virtual void fetch(QObject* context, Done done) = 0;

 protected:
  // An answer known before any request: handed over on the next turn of the event loop, as a
  // network answer would be.
  static void answerLater(QObject* context, const Done& done, ProviderUsage usage) {
    QMetaObject::invokeMethod(context, [done, usage = std::move(usage)] { done(usage); }, Qt::QueuedConnection);
  }
};

// A provider that sends nothing: it answers `unauthenticated` on the next turn of the event loop.
class InertUsageProvider : public UsageProvider {
 public:
  explicit InertUsageProvider(QString name) : name_(std::move(name)) {}
  void fetch(QObject* context, Done done) override {
    answerLater(context, done,
                ProviderUsage::placeholder(name_, ProviderUsage::Status::of(ProviderUsage::Kind::unauthenticated)));
  }

 private:
  QString name_;
};

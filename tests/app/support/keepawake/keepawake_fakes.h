// Stand-ins for the system's side of keep-awake: an assertion backend that logs what it is asked
// and answers as told, and a power source the test switches.
#pragma once

#include <QString>
#include <QStringList>

#include "support/keepawake/power_source_reading.h"
#include "support/keepawake/sleep_assertion.h"

namespace keepawaketest {

class FakeAssertionBackend : public SleepAssertion {
 public:
  enum class Answer { grant, refuse, wait };

  FakeAssertionBackend(QString name, QStringList& log) : name_(std::move(name)), log_(log) {}

  void acquire() override {
    log_ << name_ + QStringLiteral(" hold");
    ++acquires;
    if (answer == Answer::grant) onAcquired();
    if (answer == Answer::refuse) onRefused(QStringLiteral("org.freedesktop.DBus.Error.ServiceUnknown"));
  }
  void release() override { log_ << name_ + QStringLiteral(" release"); }
  // Answers a request left waiting.
  void grantNow() { onAcquired(); }
  void appear() { onServiceAppeared(); }

  Answer answer = Answer::grant;
  int acquires = 0;

 private:
  QString name_;
  QStringList& log_;
};

class FakePowerSource : public PowerSourceReading {
 public:
  bool isOnAC() const override { return onAC; }
  void start() override { watching = true; }
  void stop() override { watching = false; }
  void switchTo(bool ac) {
    onAC = ac;
    if (watching) onChange();
  }

  bool onAC = true;
  bool watching = false;
};

}  // namespace keepawaketest

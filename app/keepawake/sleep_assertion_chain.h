// One assertion that the system may grant in several ways, tried in order until one grants it:
// a refusal moves on to the next way, and only when every way refused is the assertion refused
// (with each way's reason). The way that granted it holds it until it is released. A service that
// appears on its bus while the assertion stands refused is reported, so that it is asked again.
#pragma once

#include <QString>
#include <QStringList>
#include <memory>
#include <vector>

#include "platform/dbus/sleep_assertion.h"

class SleepAssertionChain : public SleepAssertion {
 public:
  struct Way {
    QString name;  // what the user reads while this way holds the assertion
    std::unique_ptr<SleepAssertion> assertion;
  };

  explicit SleepAssertionChain(std::vector<Way> ways);
  ~SleepAssertionChain() override;
  SleepAssertionChain(const SleepAssertionChain&) = delete;
  SleepAssertionChain& operator=(const SleepAssertionChain&) = delete;

  void acquire() override;
  void release() override;
  void awaitReleases(QDeadlineTimer deadline) override;
  QString holder() const override;

  // The way that holds the assertion, or -1.
  int heldWay() const { return held_; }

 private:
  void tryWay(std::size_t index);
  void granted(std::size_t index);
  void refused(std::size_t index, const QString& error);

  std::vector<Way> ways_;
  int trying_ = -1;
  int held_ = -1;
  bool refusedByAll_ = false;
  QStringList refusals_;
};

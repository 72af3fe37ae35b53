// The dashboard's plan advisor: asks a model for advice on the plan from the usage figures and
// keeps its last answer. In its least form it never leaves `idle`; the advisor request replaces it.
#pragma once

#include <QObject>

class UsageAdvisor : public QObject {
  Q_OBJECT
 public:
  enum class State { idle, loading, ready, failed };

  explicit UsageAdvisor(QObject* parent = nullptr) : QObject(parent) {}

  State state() const { return state_; }

 Q_SIGNALS:
  void stateChanged();

 private:
  State state_ = State::idle;
};

// Turns the system's sleep, display-sleep and lock notices into two events: suspend when the first
// of them begins, resume when the last one ends. The runtime pauses the camera's hand tracking on
// them. An end without its beginning is ignored, and a repeated beginning changes nothing.
#pragma once

#include <QObject>
#include <QString>
#include <functional>
#include <memory>
#include <optional>
#include <set>

class SuspendSignals;

class PowerSuspendMonitor : public QObject {
  Q_OBJECT
 public:
  enum class Reason { systemSleep, displaySleep, screenLock };
  static QString rawValue(Reason reason);
  static std::optional<Reason> fromRaw(const QString& raw);

  explicit PowerSuspendMonitor(QObject* parent = nullptr);
  ~PowerSuspendMonitor() override;

  // Subscribes to the notices, once; there is no stop.
  void start();
  // "-" when nothing is in force, else the raw values sorted and joined with "+".
  QString activeLabel() const;
  // The logind session whose lock is followed, once found.
  QString lockSession() const;

  std::function<void(Reason)> onSuspend = [](Reason) {};
  std::function<void(Reason)> onResume = [](Reason) {};

 private:
  void enter(Reason reason);
  void leave(Reason reason);
  void report(Reason reason, bool began);

  std::set<Reason> active_;
  std::unique_ptr<SuspendSignals> notices_;
};

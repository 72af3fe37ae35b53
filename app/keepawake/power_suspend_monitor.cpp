#include "keepawake/power_suspend_monitor.h"

#include <QStringList>
#include <algorithm>

#include "platform/dbus/suspend_signals.h"
#include "kit/debug_log.h"

QString PowerSuspendMonitor::rawValue(Reason reason) {
  switch (reason) {
    case Reason::systemSleep: return QStringLiteral("sleep");
    case Reason::displaySleep: return QStringLiteral("display-sleep");
    case Reason::screenLock: return QStringLiteral("lock");
  }
  return {};
}

std::optional<PowerSuspendMonitor::Reason> PowerSuspendMonitor::fromRaw(const QString& raw) {
  for (Reason reason : {Reason::systemSleep, Reason::displaySleep, Reason::screenLock})
    if (rawValue(reason) == raw) return reason;
  return std::nullopt;
}

PowerSuspendMonitor::PowerSuspendMonitor(QObject* parent) : QObject(parent) {}

PowerSuspendMonitor::~PowerSuspendMonitor() = default;

void PowerSuspendMonitor::start() {
  if (notices_) return;
  notices_ = std::make_unique<SuspendSignals>();
  notices_->onSleep = [this](bool began) { report(Reason::systemSleep, began); };
  notices_->onDisplaySleep = [this](bool began) { report(Reason::displaySleep, began); };
  notices_->onLock = [this](bool began) { report(Reason::screenLock, began); };
  notices_->start();
}

QString PowerSuspendMonitor::lockSession() const { return notices_ ? notices_->sessionPath() : QString(); }

QString PowerSuspendMonitor::activeLabel() const {
  if (active_.empty()) return QStringLiteral("-");
  QStringList raws;
  for (Reason reason : active_) raws << rawValue(reason);
  raws.sort();
  return raws.join(QLatin1Char('+'));
}

void PowerSuspendMonitor::report(Reason reason, bool began) {
  if (began)
    enter(reason);
  else
    leave(reason);
}

void PowerSuspendMonitor::enter(Reason reason) {
  const bool wasIdle = active_.empty();
  active_.insert(reason);
  DebugLog::event(QStringLiteral("power_suspend_changed"),
                  {{QStringLiteral("reason"), rawValue(reason)}, {QStringLiteral("active"), activeLabel()}});
  if (wasIdle) onSuspend(reason);
}

void PowerSuspendMonitor::leave(Reason reason) {
  if (active_.erase(reason) == 0) return;
  DebugLog::event(QStringLiteral("power_suspend_changed"),
                  {{QStringLiteral("reason"), rawValue(reason)}, {QStringLiteral("active"), activeLabel()}});
  if (active_.empty()) onResume(reason);
}

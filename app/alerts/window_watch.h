// The usage-window alarm, in its least form: the four values the cockpit window reads and writes.
// Arming an alarm needs the notification channels, which are not part of this build yet, so
// armIfPending() arms nothing. Main thread only; each setter notifies on a real change only.
#pragma once

#include <QDateTime>
#include <QObject>
#include <optional>

class WindowWatch : public QObject {
  Q_OBJECT
 public:
  explicit WindowWatch(QObject* parent = nullptr) : QObject(parent) {}

  const std::optional<QDateTime>& armedResetAt() const { return armedResetAt_; }
  const std::optional<QDateTime>& lastKnownResetAt() const { return lastKnownResetAt_; }
  void setLastKnownResetAt(const std::optional<QDateTime>& value);
  bool configSheetRequested() const { return configSheetRequested_; }
  void setConfigSheetRequested(bool value);
  bool walkieSheetRequested() const { return walkieSheetRequested_; }
  void setWalkieSheetRequested(bool value);

  // Arms the alarm for the last known reset once a channel is chosen; no channel exists yet.
  void armIfPending() {}

 Q_SIGNALS:
  void armedResetAtChanged();
  void lastKnownResetAtChanged();
  void configSheetRequestedChanged();
  void walkieSheetRequestedChanged();

 private:
  std::optional<QDateTime> armedResetAt_;
  std::optional<QDateTime> lastKnownResetAt_;
  bool configSheetRequested_ = false;
  bool walkieSheetRequested_ = false;
};

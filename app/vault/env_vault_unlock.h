// Whether the user may see vault values in the clear now: one device-owner authentication opens a
// 300-second window, measured from that success and never extended by use. One instance per
// owner (the vault window, the sync sheet); no timer runs, every call compares with the clock.
// Main thread only.
#pragma once

#include <QDateTime>
#include <QObject>
#include <QString>
#include <functional>
#include <optional>

class DeviceOwnerAuth;

class EnvVaultUnlock : public QObject {
  Q_OBJECT

 public:
  static constexpr int windowSeconds = 300;
  using Clock = std::function<QDateTime()>;

  // `auth` must outlive the instance.
  explicit EnvVaultUnlock(DeviceOwnerAuth& auth, Clock clock = &QDateTime::currentDateTimeUtc, QObject* parent = nullptr);

  // True at once inside the window; false at once while a prompt is up (nothing recorded);
  // otherwise prompts and calls `done` with the outcome, `lastError` saying why on false.
  void unlock(std::function<void(bool)> done);
  bool isUnlocked() const;

  const std::optional<QDateTime>& unlockedUntil() const { return unlockedUntil_; }
  void setUnlockedUntil(const std::optional<QDateTime>& until);
  const std::optional<QString>& lastError() const { return lastError_; }
  void setLastError(const std::optional<QString>& error);
  // Ends the window and forgets the error, as the vault window does when it closes.
  void lock();

 Q_SIGNALS:
  void changed();

 private:
  DeviceOwnerAuth& auth_;
  Clock clock_;
  std::optional<QDateTime> unlockedUntil_;
  std::optional<QString> lastError_;
  bool authenticating_ = false;
};

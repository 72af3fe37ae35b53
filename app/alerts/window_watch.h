// The usage-window alarm. Once it knows the window's next reset time and a channel is chosen, it
// arms a wall-clock timer for that moment and follows the machine's resumes; at the moment it
// announces on the chosen channels that the window is open again (native notification, a 10 s
// on-screen toast, the webhook channels) and records a `windowOpened` alert. It fires once per
// reset time: a time at or before the last one announced arms nothing.
//
// It also keeps its channel choice in the settings ("megaphoneChannel…" keys; the earlier single
// "megaphoneChannelWebhook" switch is read while the current keys are absent) and carries the two
// flags through which the shell and the cockpit header ask the cockpit window for its channels
// sheet and its broadcast sheet. Main thread only; each setter notifies on a real change only.
#pragma once

#include <QDateTime>
#include <QObject>
#include <functional>
#include <memory>
#include <optional>

#include "alerts/megaphone_channels.h"
#include "kit/clocks/wall_clock_timer.h"

class WindowWatch : public QObject {
  Q_OBJECT
 public:
  static inline const QString kNativeKey = QStringLiteral("megaphoneChannelNative");
  static inline const QString kScreenAlertKey = QStringLiteral("megaphoneChannelScreenAlert");
  static inline const QString kNtfyKey = QStringLiteral("megaphoneChannelNtfy");
  static inline const QString kTelegramKey = QStringLiteral("megaphoneChannelTelegram");
  static inline const QString kTeamsKey = QStringLiteral("megaphoneChannelTeams");
  static inline const QString kEarlierWebhookKey = QStringLiteral("megaphoneChannelWebhook");
  static constexpr double kScreenAlertSeconds = 10;

  // What the watch runs on; missing parts are the wall clock, a RealtimeAlarmTimer and logind's
  // resume notice (a SuspendSignals made while armed).
  struct Seams {
    std::function<QDateTime()> now;
    std::unique_ptr<WallClockTimer> timer;
    // Starts following the machine's resumes, calling `onWake` after each; following stops when
    // the returned object is destroyed.
    std::function<std::unique_ptr<QObject>(std::function<void()> onWake)> observeWake;
  };

  explicit WindowWatch(std::function<void()> revealCockpit = {}, Seams seams = {}, QObject* parent = nullptr);
  ~WindowWatch() override;

  const std::optional<QDateTime>& armedResetAt() const { return armedResetAt_; }
  const std::optional<QDateTime>& lastKnownResetAt() const { return lastKnownResetAt_; }
  void setLastKnownResetAt(const std::optional<QDateTime>& value);
  bool configSheetRequested() const { return configSheetRequested_; }
  void setConfigSheetRequested(bool value);
  bool walkieSheetRequested() const { return walkieSheetRequested_; }
  void setWalkieSheetRequested(bool value);

  const MegaphoneChannels& channels() const { return channels_; }
  // Saves a changed choice, then arms (some channel on) or disarms (none).
  void setChannels(const MegaphoneChannels& channels);

  // Arms for `lastKnownResetAt` when a channel is on, nothing is armed yet and that time is later
  // than the last one announced; otherwise does nothing.
  void armIfPending();
  // Cancels an armed alarm, with a toast; nothing when disarmed.
  void disarm();

  // Whether the resume notice is being followed (only while armed).
  bool observingWake() const { return static_cast<bool>(wakeObserver_); }
  // The time or a resume: fires when the armed moment has come, else waits again.
  void checkAndFire();

  // The choice kept in the settings, the earlier layout migrated.
  static MegaphoneChannels loadChannels();

 Q_SIGNALS:
  void armedResetAtChanged();
  void lastKnownResetAtChanged();
  void configSheetRequestedChanged();
  void walkieSheetRequestedChanged();
  void channelsChanged();
  // The alarm went out (tools and tests follow it).
  void fired(const QDateTime& resetAt, const MegaphoneChannels& channels);

 private:
  void setArmedResetAt(const std::optional<QDateTime>& value);
  void schedule(const QDateTime& at);
  void stopWaiting();
  void fire(const QDateTime& resetAt);
  QDateTime now() const;

  std::function<void()> revealCockpit_;
  Seams seams_;
  std::optional<QDateTime> armedResetAt_;
  std::optional<QDateTime> lastKnownResetAt_;
  std::optional<QDateTime> lastFiredResetAt_;
  MegaphoneChannels channels_;
  bool configSheetRequested_ = false;
  bool walkieSheetRequested_ = false;
  std::unique_ptr<QObject> wakeObserver_;
};

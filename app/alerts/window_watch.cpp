#include "alerts/window_watch.h"

#include <QPointer>
#include <QSettings>

#include "alerts/alert_center.h"
#include "alerts/alert_channels.h"
#include "alerts/native_notifier.h"
#include "alerts/webhook_config_store.h"
#include "kit/clocks/realtime_alarm_timer.h"
#include "kit/duration_format.h"
#include "kit/localization_manager.h"
#include "kit/settings_values.h"
#include "kit/toaster.h"
#include "platform/dbus/suspend_signals.h"

void WindowWatch::setLastKnownResetAt(const std::optional<QDateTime>& value) {
  if (value == lastKnownResetAt_) return;
  lastKnownResetAt_ = value;
  Q_EMIT lastKnownResetAtChanged();
}

void WindowWatch::setConfigSheetRequested(bool value) {
  if (value == configSheetRequested_) return;
  configSheetRequested_ = value;
  Q_EMIT configSheetRequestedChanged();
}

void WindowWatch::setWalkieSheetRequested(bool value) {
  if (value == walkieSheetRequested_) return;
  walkieSheetRequested_ = value;
  Q_EMIT walkieSheetRequestedChanged();
}

namespace {

// The usage footer's clock text (hours and minutes in the interface language); the watch sits
// below the usage folder, so it asks the shared formatter directly.
QString resetClock(const QDateTime& date) { return DurationFormat::shortDate(date, QStringLiteral("HHmm")); }

std::unique_ptr<QObject> observeResumes(std::function<void()> onWake) {
  auto signals_ = std::make_unique<SuspendSignals>();
  signals_->onSleep = [onWake = std::move(onWake)](bool sleeping) {
    if (!sleeping) onWake();
  };
  signals_->start();
  return signals_;
}

}  // namespace

WindowWatch::WindowWatch(std::function<void()> revealCockpit, Seams seams, QObject* parent)
    : QObject(parent), revealCockpit_(std::move(revealCockpit)), seams_(std::move(seams)), channels_(loadChannels()) {
  if (!seams_.timer) seams_.timer = std::make_unique<RealtimeAlarmTimer>();
  if (!seams_.observeWake) seams_.observeWake = observeResumes;
}

WindowWatch::~WindowWatch() = default;

QDateTime WindowWatch::now() const { return seams_.now ? seams_.now() : QDateTime::currentDateTimeUtc(); }

MegaphoneChannels WindowWatch::loadChannels() {
  const QSettings settings;
  MegaphoneChannels channels;
  // A stored text that is no Boolean keeps the screen alert on.
  channels.screenAlert = SettingsValues::readBool(settings, kScreenAlertKey, true);
  if (settings.contains(kNtfyKey)) {
    channels.native = SettingsValues::readBool(settings, kNativeKey, false);
    channels.ntfy = SettingsValues::readBool(settings, kNtfyKey, false);
    channels.telegram = SettingsValues::readBool(settings, kTelegramKey, false);
    channels.teams = SettingsValues::readBool(settings, kTeamsKey, false);
    return channels;
  }
  // First run or the earlier layout: one switch stood for every configured webhook channel.
  if (SettingsValues::readBool(settings, kEarlierWebhookKey, false)) {
    WebhookConfigStore& store = WebhookConfigStore::shared();
    store.load();
    const WebhookBundle& bundle = store.bundle();
    channels.ntfy = !WebhookText::isBlank(bundle.ntfyURL);
    channels.telegram = !WebhookText::isBlank(bundle.telegramToken);
    channels.teams = !WebhookText::isBlank(bundle.teamsURL);
  }
  return channels;
}

void WindowWatch::setChannels(const MegaphoneChannels& channels) {
  if (channels == channels_) return;
  channels_ = channels;
  QSettings settings;
  settings.setValue(kNativeKey, channels.native);
  settings.setValue(kScreenAlertKey, channels.screenAlert);
  settings.setValue(kNtfyKey, channels.ntfy);
  settings.setValue(kTelegramKey, channels.telegram);
  settings.setValue(kTeamsKey, channels.teams);
  Q_EMIT channelsChanged();
  if (channels.any())
    armIfPending();
  else
    disarm();
}

void WindowWatch::armIfPending() {
  if (!channels_.any() || armedResetAt_ || !lastKnownResetAt_) return;
  // One alarm per reset: until the usage store learns the next reset, showing the cockpit again
  // must not announce the same opening a second time.
  if (lastFiredResetAt_ && *lastKnownResetAt_ <= *lastFiredResetAt_) return;
  const QDateTime at = *lastKnownResetAt_;
  setArmedResetAt(at);
  schedule(at);
  Toaster::shared().show(localizedFormat(QStringLiteral("Megaphone Armed Toast"), {resetClock(at)}),
                         Toaster::Style::info);
  if (!wakeObserver_) {
    const QPointer<WindowWatch> self(this);
    wakeObserver_ = seams_.observeWake([self] {
      if (self) self->checkAndFire();
    });
  }
}

void WindowWatch::disarm() {
  if (!armedResetAt_) return;
  stopWaiting();
  setArmedResetAt(std::nullopt);
  Toaster::shared().show(localized(QStringLiteral("Megaphone Disarmed Toast")), Toaster::Style::info);
}

void WindowWatch::schedule(const QDateTime& at) {
  const QPointer<WindowWatch> self(this);
  seams_.timer->start(at, [self] {
    if (self) self->checkAndFire();
  });
}

void WindowWatch::stopWaiting() {
  seams_.timer->cancel();
  wakeObserver_.reset();
}

void WindowWatch::checkAndFire() {
  if (!armedResetAt_) return;
  const QDateTime at = *armedResetAt_;
  if (now() >= at)
    fire(at);
  else
    schedule(at);
}

void WindowWatch::fire(const QDateTime& resetAt) {
  const MegaphoneChannels channels = channels_;
  stopWaiting();
  lastFiredResetAt_ = resetAt;
  setArmedResetAt(std::nullopt);
  const QString message = localizedFormat(QStringLiteral("Megaphone Fired Message"), {resetClock(resetAt)});
  const QString title = localized(QStringLiteral("Megaphone Native Title"));
  if (channels.native) NativeNotifier::shared().send(title, message, revealCockpit_);
  if (channels.screenAlert)
    Toaster::shared().show(message, Toaster::Style::success, kScreenAlertSeconds, revealCockpit_);
  if (channels.anyWebhook()) {
    WebhookConfigStore& store = WebhookConfigStore::shared();
    store.load();
    const QList<WebhookConfig> targets = store.bundle().configs(channels);
    if (!targets.isEmpty()) AlertChannels::sendWebhooks(targets, message);
  }
  AlertCenter::shared().record(AlertKind::windowOpened, message);
  Q_EMIT fired(resetAt, channels);
}

void WindowWatch::setArmedResetAt(const std::optional<QDateTime>& value) {
  if (value == armedResetAt_) return;
  armedResetAt_ = value;
  Q_EMIT armedResetAtChanged();
}

#include "alerts/megaphone_sheet_model.h"

#include "alerts/alert_channels.h"
#include "alerts/alert_toast.h"
#include "alerts/megaphone_status_text.h"
#include "alerts/native_notifier.h"
#include "alerts/webhook_config_store.h"
#include "alerts/window_watch.h"
#include "kit/localization_manager.h"
#include "usage/usage_store.h"

namespace {

QString testMessage() { return localized(QStringLiteral("Megaphone Test Message")); }

void deniedToast() { AlertToast::error(localized(QStringLiteral("Notifications Denied Toast"))); }

}  // namespace

MegaphoneSheetModel::MegaphoneSheetModel(WindowWatch* watch, UsageStore* usage, Seams seams, QObject* parent)
    : QObject(parent), watch_(watch), usage_(usage), seams_(std::move(seams)) {
  fields_.teamsStyle = TeamsPayloadStyle::messageCard;
  loaded_ = fields_;
  if (watch_) {
    connect(watch_, &WindowWatch::channelsChanged, this, &MegaphoneSheetModel::channelsChanged);
    connect(watch_, &WindowWatch::lastKnownResetAtChanged, this, &MegaphoneSheetModel::statusChanged);
  }
}

void MegaphoneSheetModel::appear() {
  if (usage_) usage_->refreshNow();
  handResetTime();
  followUsage();
  WebhookConfigStore& store = WebhookConfigStore::shared();
  store.load();
  fields_ = store.bundle();
  fields_.teamsStyle = fields_.teamsStyle.value_or(TeamsPayloadStyle::messageCard);
  loaded_ = fields_;
  Q_EMIT changed();
}

void MegaphoneSheetModel::followUsage() {
  if (!usage_ || followingUsage_) return;
  followingUsage_ = true;
  lastStatus_ = usage_->claude().status;
  lastResetAt_ = usage_->claude().sessionResetsAt;
  connect(usage_, &UsageStore::claudeChanged, this, [this] {
    const ProviderUsage& claude = usage_->claude();
    if (claude.status == lastStatus_ && claude.sessionResetsAt == lastResetAt_) return;
    lastStatus_ = claude.status;
    lastResetAt_ = claude.sessionResetsAt;
    handResetTime();
    Q_EMIT statusChanged();
  });
}

void MegaphoneSheetModel::handResetTime() {
  if (!watch_) return;
  watch_->setLastKnownResetAt(usage_ ? usage_->claude().sessionResetsAt : std::nullopt);
  watch_->armIfPending();
}

bool MegaphoneSheetModel::disappear() {
  delete link_.data();
  if (fields_ == loaded_) return false;
  WebhookConfigStore::shared().save(fields_);
  loaded_ = fields_;
  return true;
}

QString MegaphoneSheetModel::statusText() const {
  const ProviderUsage::Status status = usage_ ? usage_->claude().status : ProviderUsage::Status{};
  return MegaphoneStatusText::of(status, watch_ ? watch_->lastKnownResetAt() : std::nullopt);
}

MegaphoneChannels MegaphoneSheetModel::channels() const { return watch_ ? watch_->channels() : MegaphoneChannels{}; }

void MegaphoneSheetModel::setChannel(AlertChannel channel, bool on) {
  if (!watch_) return;
  if (channel == AlertChannel::native && on) return switchNativeOn();
  watch_->setChannels(watch_->channels().with(channel, on));
}

void MegaphoneSheetModel::askNative(std::function<void(bool granted)> answered) {
  NativeNotifier::shared().authorization([answered = std::move(answered)](PermState state) {
    const bool granted = state == PermState::granted;
    if (!granted) deniedToast();
    answered(granted);
  });
}

void MegaphoneSheetModel::switchNativeOn() {
  if (requestingNative_) return;
  requestingNative_ = true;
  Q_EMIT changed();
  QPointer<MegaphoneSheetModel> self(this);
  QPointer<WindowWatch> watch = watch_;
  askNative([self, watch](bool granted) {
    // The other flags as they are now: a channel ticked during the wait stays.
    if (granted && watch) watch->setChannels(watch->channels().with(AlertChannel::native, true));
    if (!self) return;
    self->requestingNative_ = false;
    Q_EMIT self->changed();
  });
}

void MegaphoneSheetModel::setField(QString WebhookBundle::*field, const QString& text) {
  if (fields_.*field == text) return;
  fields_.*field = text;
  Q_EMIT changed();
}

void MegaphoneSheetModel::setNtfyURL(const QString& text) { setField(&WebhookBundle::ntfyURL, text); }
void MegaphoneSheetModel::setTelegramToken(const QString& text) { setField(&WebhookBundle::telegramToken, text); }
void MegaphoneSheetModel::setTeamsURL(const QString& text) { setField(&WebhookBundle::teamsURL, text); }

void MegaphoneSheetModel::setTeamsStyle(TeamsPayloadStyle style) {
  if (fields_.teamsStyle == style) return;
  fields_.teamsStyle = style;
  Q_EMIT changed();
}

bool MegaphoneSheetModel::telegramReady() const {
  return !WebhookText::isBlank(fields_.telegramToken) && fields_.telegramChatId.has_value();
}

bool MegaphoneSheetModel::testEnabled(AlertChannel channel) const {
  switch (channel) {
    case AlertChannel::native:
    case AlertChannel::screenAlert: return true;
    case AlertChannel::ntfy: return !WebhookText::isBlank(fields_.ntfyURL);
    case AlertChannel::telegram: return telegramReady();
    case AlertChannel::teams: return !WebhookText::isBlank(fields_.teamsURL);
  }
  return false;
}

void MegaphoneSheetModel::setTesting(AlertChannel channel, bool on) {
  if (testing_[index(channel)] == on) return;
  testing_[index(channel)] = on;
  Q_EMIT changed();
}

void MegaphoneSheetModel::test(AlertChannel channel) {
  if (testing(channel) || !testEnabled(channel)) return;
  switch (channel) {
    case AlertChannel::native: return testNative();
    case AlertChannel::screenAlert:
      return AlertToast::show(localized(QStringLiteral("Megaphone Test Toast")), Toaster::Style::success,
                              WindowWatch::kScreenAlertSeconds);
    case AlertChannel::ntfy: return testWebhook(channel, AlertProvider::ntfy);
    case AlertChannel::telegram: return testWebhook(channel, AlertProvider::telegram);
    case AlertChannel::teams: return testWebhook(channel, AlertProvider::teams);
  }
}

void MegaphoneSheetModel::testNative() {
  setTesting(AlertChannel::native, true);
  QPointer<MegaphoneSheetModel> self(this);
  askNative([self](bool granted) {
    if (granted)
      NativeNotifier::shared().send(localized(QStringLiteral("Megaphone Native Title")), testMessage());
    if (self) self->setTesting(AlertChannel::native, false);
  });
}

void MegaphoneSheetModel::testWebhook(AlertChannel channel, AlertProvider provider) {
  const std::optional<WebhookConfig> target = fields_.target(provider);
  // A token that gives no Bot API address tests nothing, silently.
  if (!target && provider == AlertProvider::telegram) return;
  if (!target || !AlertChannels::request(*target, testMessage())) {
    AlertToast::error(localized(QStringLiteral("Megaphone Test Webhook Invalid")));
    return;
  }
  setTesting(channel, true);
  QPointer<MegaphoneSheetModel> self(this);
  AlertChannels::sendWebhooks({*target}, testMessage(), [self, channel](int successes, int) {
    if (successes >= 1) AlertToast::success(localized(QStringLiteral("Megaphone Test Webhook Success")));
    else AlertToast::error(localized(QStringLiteral("Megaphone Test Webhook Failure")));
    if (self) self->setTesting(channel, false);
  });
}

void MegaphoneSheetModel::linkTelegram() {
  if (linking() || WebhookText::isBlank(fields_.telegramToken)) return;
  delete link_.data();
  link_ = new TelegramChatLink(seams_.linkSeams ? seams_.linkSeams() : TelegramChatLink::Seams{}, this);
  link_->start(fields_.telegramToken, [this](const std::optional<QString>& chatId) { linked(chatId); });
  Q_EMIT changed();
}

void MegaphoneSheetModel::linked(const std::optional<QString>& chatId) {
  if (chatId) {
    fields_.telegramChatId = chatId;
    AlertToast::success(localized(QStringLiteral("Megaphone Telegram Link Success")));
  } else {
    AlertToast::error(localized(QStringLiteral("Megaphone Telegram Link Failure")));
  }
  Q_EMIT changed();
}

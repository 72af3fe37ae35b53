#include "alerts/view/card_channel_choice.h"

#include "alerts/alert_toast.h"
#include "alerts/native_notifier.h"
#include "card/cockpit_session.h"
#include "cockpit/card_registry.h"
#include "cockpit/finish_notices.h"
#include "kit/localization_manager.h"

CardChannelChoice::CardChannelChoice(CockpitSession* session, FinishNotices* notices, CardRegistry* registry,
                                     QObject* parent)
    : QObject(parent), session_(session), notices_(notices), registry_(registry) {}

MegaphoneChannels CardChannelChoice::channels() const {
  if (!session_ || !notices_) return {};
  return notices_->notifyChannels().value(session_->id());
}

void CardChannelChoice::setChannel(AlertChannel channel, bool on) {
  if (channel == AlertChannel::native && on) {
    requestNative();
    return;
  }
  store(channel, on);
}

void CardChannelChoice::openSettings() const {
  if (notices_ && notices_->openMegaphoneConfig) notices_->openMegaphoneConfig();
}

void CardChannelChoice::store(AlertChannel channel, bool on) {
  if (!cardStillOpen() || !notices_) return;
  notices_->setNotifyChannels(channels().with(channel, on), *session_);
}

void CardChannelChoice::setRequesting(bool on) {
  if (requesting_ == on) return;
  requesting_ = on;
  Q_EMIT requestingNativePermissionChanged();
}

void CardChannelChoice::requestNative() {
  if (requesting_) return;
  setRequesting(true);
  QPointer<CardChannelChoice> self(this);
  NativeNotifier::shared().authorization([self](PermState answer) {
    if (!self) return;
    self->setRequesting(false);
    if (!self->cardStillOpen()) return;
    if (answer == PermState::granted) self->store(AlertChannel::native, true);
    else AlertToast::error(localized(QStringLiteral("Notifications Denied Toast")));
  });
}

bool CardChannelChoice::cardStillOpen() const {
  return session_ && registry_ && registry_->card(session_->id()) == session_.data();
}

#include "card/view/controls/card_megaphone_items.h"

#include <QMenu>

#include "alerts/native_notifier.h"
#include "alerts/webhook_config_store.h"
#include "card/cockpit_session.h"
#include "card/view/controls/card_control_toast.h"
#include "cockpit/card_registry.h"
#include "cockpit/finish_notices.h"
#include "kit/localization_manager.h"

namespace {

bool& megaphoneChannelField(MegaphoneChannels& channels, CardMegaphoneItems::Channel channel) {
  switch (channel) {
    case CardMegaphoneItems::Channel::native: return channels.native;
    case CardMegaphoneItems::Channel::screenAlert: return channels.screenAlert;
    case CardMegaphoneItems::Channel::ntfy: return channels.ntfy;
    case CardMegaphoneItems::Channel::telegram: return channels.telegram;
    case CardMegaphoneItems::Channel::teams: return channels.teams;
  }
  return channels.native;
}

}  // namespace

CardMegaphoneItems::CardMegaphoneItems(CockpitSession* session, FinishNotices* notices, CardRegistry* registry, QObject* parent)
    : QObject(parent), session_(session), notices_(notices), registry_(registry) {}

MegaphoneChannels CardMegaphoneItems::channels() const {
  if (!session_ || !notices_) return {};
  return notices_->notifyChannels().value(session_->id());
}

void CardMegaphoneItems::fill(QMenu* menu) {
  if (!session_ || !notices_) return;
  MegaphoneChannels now = channels();
  WebhookConfigStore::shared().load();
  const AlertChannelAvailability available = WebhookConfigStore::shared().bundle().availability();
  QPointer<CardMegaphoneItems> self(this);
  const auto toggle = [&](Channel channel, const char* key, bool shown) {
    if (!shown) return;
    QAction* item = menu->addAction(localized(QString::fromLatin1(key)));
    item->setCheckable(true);
    item->setChecked(megaphoneChannelField(now, channel));
    connect(item, &QAction::triggered, menu, [self, channel](bool on) { if (self) self->setChannel(channel, on); });
  };
  toggle(Channel::native, "Megaphone Channel Native", true);
  toggle(Channel::screenAlert, "Megaphone Screen Alert", true);
  toggle(Channel::ntfy, "Megaphone Channel Ntfy", available.ntfy);
  toggle(Channel::telegram, "Megaphone Channel Telegram", available.telegram);
  toggle(Channel::teams, "Megaphone Channel Teams", available.teams);
  menu->addSeparator();
  // The channel settings sheet comes later: until then the entry is shown but cannot be pressed.
  menu->addAction(localized(QStringLiteral("Card Megaphone Configure")))->setEnabled(false);
}

void CardMegaphoneItems::setChannel(Channel channel, bool on) {
  if (channel == Channel::native && on) {
    requestNative();
    return;
  }
  store(channel, on);
}

void CardMegaphoneItems::store(Channel channel, bool on) {
  if (!cardStillOpen() || !notices_) return;
  MegaphoneChannels next = channels();
  megaphoneChannelField(next, channel) = on;
  notices_->setNotifyChannels(next, *session_);
}

void CardMegaphoneItems::requestNative() {
  if (requesting_) return;
  requesting_ = true;
  QPointer<CardMegaphoneItems> self(this);
  NativeNotifier::shared().authorization([self](PermState answer) {
    if (!self) return;
    self->requesting_ = false;
    if (!self->cardStillOpen()) return;
    if (answer == PermState::granted) self->store(Channel::native, true);
    else CardControlToast::error(localized(QStringLiteral("Notifications Denied Toast")));
  });
}

bool CardMegaphoneItems::cardStillOpen() const {
  return session_ && registry_ && registry_->card(session_->id()) == session_.data();
}

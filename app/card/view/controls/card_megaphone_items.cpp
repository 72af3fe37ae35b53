#include "card/view/controls/card_megaphone_items.h"

#include <QMenu>
#include <QPointer>

#include "alerts/view/card_channel_choice.h"
#include "alerts/webhook_config_store.h"
#include "kit/localization_manager.h"

CardMegaphoneItems::CardMegaphoneItems(CockpitSession* session, FinishNotices* notices, CardRegistry* registry, QObject* parent)
    : QObject(parent), choice_(new CardChannelChoice(session, notices, registry, this)) {}

MegaphoneChannels CardMegaphoneItems::channels() const { return choice_->channels(); }

void CardMegaphoneItems::setChannel(Channel channel, bool on) { choice_->setChannel(channel, on); }

bool CardMegaphoneItems::requestingNativePermission() const { return choice_->requestingNativePermission(); }

void CardMegaphoneItems::fill(QMenu* menu) {
  if (!choice_->notices()) return;
  const MegaphoneChannels now = channels();
  WebhookConfigStore::shared().load();
  const AlertChannelAvailability available = WebhookConfigStore::shared().bundle().availability();
  QPointer<CardChannelChoice> choice(choice_);
  const auto toggle = [&](Channel channel, const char* key, bool shown) {
    if (!shown) return;
    QAction* item = menu->addAction(localized(QString::fromLatin1(key)));
    item->setCheckable(true);
    item->setChecked(now.flag(channel));
    connect(item, &QAction::triggered, menu, [choice, channel](bool on) { if (choice) choice->setChannel(channel, on); });
  };
  toggle(Channel::native, "Megaphone Channel Native", true);
  toggle(Channel::screenAlert, "Megaphone Screen Alert", true);
  toggle(Channel::ntfy, "Megaphone Channel Ntfy", available.ntfy);
  toggle(Channel::telegram, "Megaphone Channel Telegram", available.telegram);
  toggle(Channel::teams, "Megaphone Channel Teams", available.teams);
  menu->addSeparator();
  connect(menu->addAction(localized(QStringLiteral("Card Megaphone Configure"))), &QAction::triggered, menu,
          [choice] { if (choice) choice->openSettings(); });
}

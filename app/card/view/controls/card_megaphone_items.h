// A card's notification channels as menu items: the native notice and the screen alert always,
// ntfy, Telegram and Teams once their settings are filled in, then the channel settings entry,
// which opens the channels sheet. The choice itself, the native channel's question to the
// notification server included, is the card's CardChannelChoice, shared with the bell's popover.
// Filled when the menu opens.
//
// Main thread only.
#pragma once

#include <QObject>

#include "alerts/megaphone_channels.h"

class CardChannelChoice;
class CardRegistry;
class CockpitSession;
class FinishNotices;
class QMenu;

class CardMegaphoneItems : public QObject {
  Q_OBJECT
 public:
  using Channel = AlertChannel;

  CardMegaphoneItems(CockpitSession* session, FinishNotices* notices, CardRegistry* registry, QObject* parent);

  CardChannelChoice* choice() const { return choice_; }
  // The card's channels now; all off without an entry.
  MegaphoneChannels channels() const;
  void fill(QMenu* menu);
  // A toggle of the menu: the native channel switched on waits for the server's answer.
  void setChannel(Channel channel, bool on);
  bool requestingNativePermission() const;

 private:
  CardChannelChoice* choice_;
};

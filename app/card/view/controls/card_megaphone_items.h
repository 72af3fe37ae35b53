// A card's notification channels as menu items: the native notice and the screen alert always,
// ntfy, Telegram and Teams once their settings are filled in, then the channel settings entry.
// Switching the native channel on asks the notification server first (never prompting): only a
// `granted` answer switches it on, `denied` tells "Notifications Denied Toast". When the answer
// comes, the card's channels are read again and only the native flag changes, so a channel ticked
// meanwhile stays; a card closed meanwhile gets nothing. Filled when the menu opens.
//
// Main thread only. One permission question at a time per card.
#pragma once

#include <QObject>
#include <QPointer>

#include "alerts/megaphone_channels.h"

class CardRegistry;
class CockpitSession;
class FinishNotices;
class QMenu;

class CardMegaphoneItems : public QObject {
  Q_OBJECT
 public:
  enum class Channel { native, screenAlert, ntfy, telegram, teams };

  CardMegaphoneItems(CockpitSession* session, FinishNotices* notices, CardRegistry* registry, QObject* parent);

  // The card's channels now; all off without an entry.
  MegaphoneChannels channels() const;
  void fill(QMenu* menu);
  // A toggle of the menu: the native channel switched on waits for the server's answer.
  void setChannel(Channel channel, bool on);
  bool requestingNativePermission() const { return requesting_; }

 private:
  void requestNative();
  void store(Channel channel, bool on);
  bool cardStillOpen() const;

  QPointer<CockpitSession> session_;
  QPointer<FinishNotices> notices_;
  QPointer<CardRegistry> registry_;
  bool requesting_ = false;
};

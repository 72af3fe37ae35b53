// One card's choice of finish-notice channels, as its bell's popover and its channel menu change
// it: the card's entry in the finish notices (all off without one), one flag at a time. Switching
// the native channel on asks the notification server first (never prompting): only a `granted`
// answer switches it on, anything else tells "Notifications Denied Toast". When the answer comes,
// the card's entry is read again and only the native flag changes, so a channel ticked meanwhile
// stays; a card closed meanwhile gets nothing. While the answer is awaited, a second request is
// not made.
//
// Main thread only. Does nothing once its card, the finish notices or the registry are gone.
#pragma once

#include <QObject>
#include <QPointer>

#include "alerts/megaphone_channels.h"

class CardRegistry;
class CockpitSession;
class FinishNotices;

class CardChannelChoice : public QObject {
  Q_OBJECT
 public:
  CardChannelChoice(CockpitSession* session, FinishNotices* notices, CardRegistry* registry, QObject* parent);

  // The card's channels now; all off without an entry.
  MegaphoneChannels channels() const;
  void setChannel(AlertChannel channel, bool on);
  bool requestingNativePermission() const { return requesting_; }
  // Asks the finish notices' opener of the channels sheet; nothing when none is set.
  void openSettings() const;
  FinishNotices* notices() const { return notices_; }

 Q_SIGNALS:
  void requestingNativePermissionChanged();

 private:
  void requestNative();
  void store(AlertChannel channel, bool on);
  void setRequesting(bool on);
  bool cardStillOpen() const;

  QPointer<CockpitSession> session_;
  QPointer<FinishNotices> notices_;
  QPointer<CardRegistry> registry_;
  bool requesting_ = false;
};

// What the notification channels sheet shows and does, apart from its widgets: the status line of
// the usage window, the window alarm's five channels (the window watch's choice, changed at once),
// the webhook fields as typed, each channel's test, and the linking of a Telegram chat.
//
// When the sheet appears the model asks the usage store for one refresh, hands the store's reset
// time to the watch and arms it when pending, and fills the fields from the sealed settings; while
// it is shown, each change of the usage status or reset time is handed on again. When the sheet
// goes, a running link stops and the fields are saved exactly when they differ from those loaded
// (all blank included), so an unchanged sheet writes nothing.
//
// Switching the native channel on, and its test, ask the notification server first (never
// prompting); only `granted` goes on. Webhook tests take their targets from the fields through
// the same trimming as the alerts; a target that cannot be sent is "Invalid" and sends nothing.
// A test's or an answer's result after the model is gone still shows its toast and changes
// nothing. No field value is ever logged or shown in a toast. Main thread only.
#pragma once

#include <QObject>
#include <QPointer>
#include <array>
#include <functional>

#include "alerts/megaphone_channels.h"
#include "alerts/telegram_chat_link.h"
#include "alerts/webhook_bundle.h"
#include "usage/provider_usage.h"

class UsageStore;
class WindowWatch;

class MegaphoneSheetModel : public QObject {
  Q_OBJECT
 public:
  struct Seams {
    // The clock and timer of each Telegram link; missing: the real ones.
    std::function<TelegramChatLink::Seams()> linkSeams;
  };

  MegaphoneSheetModel(WindowWatch* watch, UsageStore* usage, Seams seams = {}, QObject* parent = nullptr);

  void appear();
  // Stops a link and saves changed fields; true when it saved.
  bool disappear();

  QString statusText() const;

  MegaphoneChannels channels() const;
  void setChannel(AlertChannel channel, bool on);
  bool requestingNative() const { return requestingNative_; }

  // The fields as they stand, untrimmed, the Teams style always set.
  const WebhookBundle& currentBundle() const { return fields_; }
  void setNtfyURL(const QString& text);
  void setTelegramToken(const QString& text);
  void setTeamsURL(const QString& text);
  void setTeamsStyle(TeamsPayloadStyle style);

  bool telegramReady() const;
  bool testEnabled(AlertChannel channel) const;
  bool testing(AlertChannel channel) const { return testing_[index(channel)]; }
  void test(AlertChannel channel);

  bool linking() const { return link_ && link_->running(); }
  // The code to send to the bot while a link runs, else empty.
  QString linkCode() const { return linking() ? link_->code() : QString(); }
  void linkTelegram();

 Q_SIGNALS:
  // The fields, a testing or linking state, or the native request changed.
  void changed();
  void channelsChanged();
  void statusChanged();

 private:
  static int index(AlertChannel channel) { return static_cast<int>(channel); }
  void followUsage();
  void handResetTime();
  void setTesting(AlertChannel channel, bool on);
  void setField(QString WebhookBundle::*field, const QString& text);
  void askNative(std::function<void(bool granted)> answered);
  void switchNativeOn();
  void testNative();
  void testWebhook(AlertChannel channel, AlertProvider provider);
  void linked(const std::optional<QString>& chatId);

  QPointer<WindowWatch> watch_;
  QPointer<UsageStore> usage_;
  Seams seams_;
  WebhookBundle fields_;
  WebhookBundle loaded_;
  std::array<bool, 5> testing_{};
  bool requestingNative_ = false;
  bool followingUsage_ = false;
  ProviderUsage::Status lastStatus_;
  std::optional<QDateTime> lastResetAt_;
  QPointer<TelegramChatLink> link_;
};

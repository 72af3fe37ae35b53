// The stored settings of the three webhook channels, and what they make of a choice of channels:
// which channels can be used now and the delivery targets of a choice. Texts stay as typed; they
// are trimmed (spaces and tabs only) where a value is judged or used.
//
// The plaintext inside the sealed settings file is the bundle's JSON object: "ntfyURL",
// "telegramToken" and "teamsURL" required strings, "telegramChatId" and "teamsStyle" optional (a
// null counts as absent), other members ignored. An object with a "provider" member, whatever its
// value, is the older one-target form, converted on reading.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <optional>

#include "alerts/alert_channel_availability.h"
#include "alerts/alert_provider.h"
#include "alerts/megaphone_channels.h"
#include "alerts/webhook_config.h"

struct WebhookBundle {
  QString ntfyURL;
  QString telegramToken;  // the bot token, or a text that holds it right after "/bot"
  std::optional<QString> telegramChatId;
  QString teamsURL;
  std::optional<TeamsPayloadStyle> teamsStyle;

  bool operator==(const WebhookBundle&) const = default;

  AlertChannelAvailability availability() const;
  // In the order ntfy, Telegram, Teams; a chosen channel that is not available is skipped.
  QList<WebhookConfig> configs(const MegaphoneChannels& channels) const;
  // The one target of `provider`, trimmed as configs() sends it; none when it is not available.
  // The channels sheet's tests take their targets from here too, so a test and an alert agree.
  std::optional<WebhookConfig> target(AlertProvider provider) const;

  // Compact JSON of the current form; unset optional members left out.
  QByteArray plaintext() const;
  // The current or the older form; none when the text is neither.
  static std::optional<WebhookBundle> fromPlaintext(const QByteArray& plaintext);
};

namespace WebhookText {
// Without leading and trailing spaces and tabs (line breaks stay).
QString trimmed(const QString& text);
inline bool isBlank(const QString& text) { return trimmed(text).isEmpty(); }
}  // namespace WebhookText

// One delivery target of a webhook alert: the provider, the address, and for Telegram the chat,
// for Teams the message shape.
#pragma once

#include <QString>
#include <optional>

#include "alerts/alert_provider.h"

struct WebhookConfig {
  AlertProvider provider = AlertProvider::ntfy;
  QString url;
  std::optional<QString> chatId;
  std::optional<TeamsPayloadStyle> teamsStyle;

  bool operator==(const WebhookConfig&) const = default;
};

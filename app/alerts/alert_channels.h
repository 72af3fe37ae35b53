// The webhook alert channels: the Telegram token rules, one request per delivery target (an ntfy
// topic, a Telegram chat, a Teams incoming webhook), batches sent one target after another with a
// count of successes, and the linking of a Telegram chat from the bot's recent updates. Also the
// working folder of the app's own headless agent runs.
//
// Every request goes through BoundedRequest on the app's one network manager: https, or http to
// this machine only; one deadline for the whole exchange; a cap on the answer. Every text sent out
// is masked for vault secrets first. Delivery failures go to the debug log by provider and status
// or error code, never with an address or a token. Main thread only.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <chrono>
#include <functional>
#include <optional>

#include "alerts/alert_provider.h"
#include "alerts/webhook_config.h"
#include "kit/network/bounded_request.h"

class AlertChannels {
 public:
  static constexpr std::chrono::milliseconds kRequestDeadline{12000};
  static constexpr qint64 kMaxSendAnswer = 64 * 1024;
  static constexpr qint64 kMaxUpdatesAnswer = 1024 * 1024;
  static constexpr int kLinkCodeLength = 8;
  static inline const QString kTelegramBaseKey = QStringLiteral("telegramApiBaseURL");
  static inline const QString kTelegramDefaultBase = QStringLiteral("https://api.telegram.org");

  // ~/.ambrel/system-sessions, created with any missing parents (mode 0700) on every call; a
  // failure to create it is ignored, and the location is returned all the same.
  static QString systemSessionsDir();

  // The bot token of a bare token or of a text holding it right after "/bot"; none when blank.
  static std::optional<QString> extractTelegramToken(const QString& text);
  // The setting "telegramApiBaseURL" (trimmed, without a final "/"), else the public Bot API.
  static QString telegramApiBaseURL();
  // <base>/bot<token>/sendMessage, nothing escaped; none without a token.
  static std::optional<QString> telegramSendURL(const QString& tokenOrURL);

  // The request for one target, or none when it cannot be sent (blank URL, no http or https URL,
  // a Telegram target without a chat). Pure.
  static std::optional<BoundedRequest::Call> request(const WebhookConfig& config, const QString& message);
  // The compact JSON of a Teams message of `style`.
  static std::optional<QByteArray> teamsPayloadBody(TeamsPayloadStyle style, const QString& message);

  using Completion = std::function<void(int successes, int targets)>;
  // Returns at once; the targets go out in order, one at a time, each counted a success on a
  // status from 200 to 299. The completion, when given, runs once on the main thread.
  static void sendWebhooks(const QList<WebhookConfig>& targets, const QString& message, Completion completion = {},
                           std::chrono::milliseconds deadline = kRequestDeadline);

  // A one-time code for linking a chat: kLinkCodeLength characters with no look-alikes.
  static QString makeLinkCode();
  // Asks the bot for its last 20 updates and answers the chat that sent `code` (any chat when
  // `code` is empty: the most recent update's), or none.
  static void resolveTelegramChatId(const QString& tokenOrURL, const QString& code,
                                    std::function<void(std::optional<QString>)> done,
                                    std::chrono::milliseconds deadline = kRequestDeadline);
  // The chat of a getUpdates answer: of the updates whose message holds `code` (all when none),
  // the one with the highest update number, the last of equal ones.
  static std::optional<QString> parseTelegramChatId(const QByteArray& answer,
                                                    const std::optional<QString>& code = std::nullopt);

  // The debug log's name of a transport failure: the code's name, never its text.
  static QString errorName(const BoundedRequest::Answer& answer);
};

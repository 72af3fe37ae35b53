#include "alerts/alert_channels.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMetaEnum>
#include <cmath>
#include <QSettings>

#include "alerts/webhook_bundle.h"
#include "kit/paths.h"
#include "kit/settings_values.h"

QString AlertChannels::systemSessionsDir() {
  const QString folder = Paths::stateFile(QStringLiteral("system-sessions"));
  Paths::ensureStateDirectory();
  Paths::makePrivateDirectory(folder);
  return folder;
}

std::optional<QString> AlertChannels::extractTelegramToken(const QString& text) {
  const QString trimmed = WebhookText::trimmed(text);
  if (trimmed.isEmpty()) return std::nullopt;
  const qsizetype at = trimmed.indexOf(QLatin1String("/bot"));
  if (at < 0) return trimmed;
  const QString rest = trimmed.mid(at + 4);
  const QStringList pieces = rest.split(QLatin1Char('/'), Qt::SkipEmptyParts);
  const QString token = pieces.isEmpty() ? rest : pieces.first();
  if (token.isEmpty()) return std::nullopt;
  return token;
}

QString AlertChannels::telegramApiBaseURL() {
  const QSettings settings;
  QString base = WebhookText::trimmed(SettingsValues::readString(settings, kTelegramBaseKey, kTelegramDefaultBase));
  while (base.endsWith(QLatin1Char('/'))) base.chop(1);
  return base.isEmpty() ? kTelegramDefaultBase : base;
}

std::optional<QString> AlertChannels::telegramSendURL(const QString& tokenOrURL) {
  const auto token = extractTelegramToken(tokenOrURL);
  if (!token) return std::nullopt;
  return telegramApiBaseURL() + QStringLiteral("/bot") + *token + QStringLiteral("/sendMessage");
}

std::optional<QByteArray> AlertChannels::teamsPayloadBody(TeamsPayloadStyle style, const QString& message) {
  const QJsonObject adaptiveCard{
      {QStringLiteral("type"), QStringLiteral("AdaptiveCard")},
      {QStringLiteral("version"), QStringLiteral("1.4")},
      {QStringLiteral("$schema"), QStringLiteral("http://adaptivecards.io/schemas/adaptive-card.json")},
      {QStringLiteral("body"),
       QJsonArray{QJsonObject{{QStringLiteral("type"), QStringLiteral("TextBlock")}, {QStringLiteral("text"), message}}}}};
  QJsonObject body;
  switch (style) {
    case TeamsPayloadStyle::messageCard:
      body = QJsonObject{{QStringLiteral("@type"), QStringLiteral("MessageCard")},
                         {QStringLiteral("@context"), QStringLiteral("http://schema.org/extensions")},
                         {QStringLiteral("summary"), message},
                         {QStringLiteral("text"), message}};
      break;
    case TeamsPayloadStyle::adaptiveCardDirect:
      body = adaptiveCard;
      break;
    case TeamsPayloadStyle::adaptiveCardWrapped:
      body = QJsonObject{
          {QStringLiteral("type"), QStringLiteral("message")},
          {QStringLiteral("attachments"),
           QJsonArray{QJsonObject{{QStringLiteral("contentType"), QStringLiteral("application/vnd.microsoft.card.adaptive")},
                                  {QStringLiteral("content"), adaptiveCard}}}}};
      break;
  }
  return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

std::optional<BoundedRequest::Call> AlertChannels::request(const WebhookConfig& config, const QString& message) {
  if (WebhookText::isBlank(config.url)) return std::nullopt;
  const QUrl url(config.url, QUrl::StrictMode);
  if (!url.isValid()) return std::nullopt;
  const QString scheme = url.scheme().toLower();
  if (scheme != QLatin1String("http") && scheme != QLatin1String("https")) return std::nullopt;
  BoundedRequest::Call call;
  call.request = QNetworkRequest(url);
  call.verb = BoundedRequest::Verb::post;
  call.limits = {kRequestDeadline, kMaxSendAnswer};
  const QByteArray json = "application/json";
  switch (config.provider) {
    case AlertProvider::ntfy:
      // Without a type Qt would send a form type and warn; the topic takes the text as it is.
      call.request.setHeader(QNetworkRequest::ContentTypeHeader, QByteArray("text/plain; charset=utf-8"));
      call.body = message.toUtf8();
      break;
    case AlertProvider::telegram:
      if (!config.chatId || WebhookText::isBlank(*config.chatId)) return std::nullopt;
      call.request.setHeader(QNetworkRequest::ContentTypeHeader, json);
      call.body = QJsonDocument(QJsonObject{{QStringLiteral("chat_id"), *config.chatId}, {QStringLiteral("text"), message}})
                      .toJson(QJsonDocument::Compact);
      break;
    case AlertProvider::teams:
      call.request.setHeader(QNetworkRequest::ContentTypeHeader, json);
      call.body = teamsPayloadBody(config.teamsStyle.value_or(TeamsPayloadStyle::messageCard), message).value_or(QByteArray());
      break;
  }
  return call;
}

QString AlertChannels::errorName(const BoundedRequest::Answer& answer) {
  const char* name = QMetaEnum::fromType<QNetworkReply::NetworkError>().valueToKey(answer.networkError);
  return name ? QString::fromLatin1(name) : QString::number(answer.networkError);
}

// Reading the bot's recent updates for the chat to link.
namespace {

// A JSON number that is a whole number a double holds exactly (|n| <= 2^53); none otherwise,
// which also keeps a huge number from being cast out of range.
std::optional<qint64> exactWhole(const QJsonValue& value) {
  if (!value.isDouble()) return std::nullopt;
  const double number = value.toDouble();
  if (!(std::fabs(number) <= 9007199254740992.0) || std::trunc(number) != number) return std::nullopt;
  return static_cast<qint64>(number);
}

// The chat of one update's message, channel post or edited message, given its text holds `code`.
std::optional<QString> chatOfUpdate(const QJsonObject& update, const std::optional<QString>& code) {
  for (const char* member : {"message", "edited_message", "channel_post"}) {
    const QJsonObject message = update.value(QLatin1String(member)).toObject();
    const QJsonValue chat = message.value(QLatin1String("chat"));
    if (!chat.isObject()) continue;
    const QJsonValue id = chat.toObject().value(QLatin1String("id"));
    std::optional<QString> text;
    if (const auto number = exactWhole(id)) {
      text = QString::number(*number);
    } else if (id.isString() && !id.toString().isEmpty()) {
      text = id.toString();
    }
    if (!text) continue;
    if (code) {
      const QString said = message.value(QLatin1String("text")).toString() + QLatin1Char('\n') +
                           message.value(QLatin1String("caption")).toString();
      if (!said.contains(*code)) continue;
    }
    return text;
  }
  return std::nullopt;
}

qint64 updateNumber(const QJsonObject& update) { return exactWhole(update.value(QLatin1String("update_id"))).value_or(0); }

}  // namespace

std::optional<QString> AlertChannels::parseTelegramChatId(const QByteArray& answer, const std::optional<QString>& code) {
  QJsonParseError error{};
  const QJsonDocument document = QJsonDocument::fromJson(answer, &error);
  if (error.error != QJsonParseError::NoError || !document.isObject()) return std::nullopt;
  const QJsonObject top = document.object();
  if (top.value(QLatin1String("ok")) != QJsonValue(true)) return std::nullopt;
  const QJsonValue result = top.value(QLatin1String("result"));
  if (!result.isArray()) return std::nullopt;
  const QJsonArray updates = result.toArray();
  for (const QJsonValue& update : updates)
    if (!update.isObject()) return std::nullopt;
  std::optional<QString> held;
  qint64 heldNumber = 0;
  for (const QJsonValue& value : updates) {
    const QJsonObject update = value.toObject();
    const auto chat = chatOfUpdate(update, code);
    if (!chat) continue;
    const qint64 number = updateNumber(update);
    if (!held || number >= heldNumber) {
      held = chat;
      heldNumber = number;
    }
  }
  return held;
}

